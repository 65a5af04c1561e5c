/*
 * Defines five art functions with empty bodies, leaving the pack unchanged.
 */
#include "Pack.h"
namespace tovi::art {
void addSceneArt(Pack&) {}
void addRewardArt(Pack&) {}
void addEconomyArt(Pack&) {}
void addMiniGameArt(Pack&) {}
void addParticleArt(Pack&) {}
} // namespace tovi::art
