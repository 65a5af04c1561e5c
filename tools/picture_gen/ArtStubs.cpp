#include "Pack.h"
namespace tovi::art {
void addFaceArt(Pack&) {}
void addFeedArt(Pack&) {}
void addDentalArt(Pack&) {}
void addTreatmentArt(Pack&) {}
void addDressArt(Pack&) {}
void addSceneArt(Pack&) {}
void addRewardArt(Pack&) {}
void addEconomyArt(Pack&) {}
void addMiniGameArt(Pack&) {}
void addParticleArt(Pack&) {}
} // namespace tovi::art
