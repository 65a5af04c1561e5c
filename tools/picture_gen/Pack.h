// The list of pictures of the asset pack and what is written from it: every picture as a PNG
// under its game name, the manifest (name, size, kind), the numbered series, and the contact
// sheets for review.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "Paint.h"

namespace tovi::art {

// Draws a picture into a cleared (transparent) context of the given size, y pointing down.
using DrawFn = std::function<void(cairo_t* cr, double w, double h)>;

struct PictureSpec {
    std::string name; // the name the game uses, relative to the asset root ("common/hui.png")
    int width = 0;
    int height = 0;
    std::string kind; // what it is, for the manifest and the review ("face", "tool", "canvas", ...)
    DrawFn draw;
    // Colour written into fully transparent pixels. Painting blends a canvas towards its source
    // channel by channel, so a transparent canvas whose hidden colour is white fades paint in
    // from white instead of from black.
    bool hasMatte = false;
    Color matte;
    // Also written at twice the pixels on each axis, as name@2x.png, for windows of twice the
    // design's density (see Dense).
    bool dense = true;
};

// Whether a picture is also written at density 2. Not for canvases (painting works on their
// pixels, one a design point), nor for pictures that would gain nothing: those already drawn
// with twice the pixels (withPixels), and soft gradients without an edge, as sharp enlarged.
enum class Dense { Yes, No };

// A numbered series the pack covers in full, e.g. "4/zhuangban/yachi{n}/yachi{n}_{m}.png" with
// ranges "n=1..6 m=1..8".
struct SeriesSpec {
    std::string pattern;
    std::string ranges;
};

class Pack {
public:
    void add(std::string name, int w, int h, std::string kind, DrawFn draw, Dense dense = Dense::Yes);
    // A fully transparent picture whose hidden colour is `matte` (see PictureSpec).
    void addCanvas(std::string name, int w, int h, Color matte);
    void series(std::string pattern, std::string ranges);

    const std::vector<PictureSpec>& pictures() const { return pictures_; }

    // Writes every picture under assetDir (the dense ones also at 2x), and manifest.tsv, series.tsv and the
    // contact sheets under reviewDir. Returns false (after reporting on stderr) when a file cannot be
    // written.
    bool write(const std::string& assetDir, const std::string& reviewDir, int threads) const;

private:
    std::vector<PictureSpec> pictures_;
    std::vector<SeriesSpec> series_;
};

// The same drawing with k times the pixels on each axis. A picture that a layout shows enlarged is
// drawn so and placed at the layout scale 1/k: it keeps its look and stays sharp.
DrawFn withPixels(double k, DrawFn draw);

// The file of a picture at density 2: "common/hui.png" -> "common/hui@2x.png".
std::string denseName(const std::string& name);

// Writes an ARGB32 (premultiplied) cairo surface as a straight-alpha RGBA PNG.
bool writePng(cairo_surface_t* surface, const std::string& path, const Color* matte);

// Each area of the game adds its pictures.
void addCommonArt(Pack& pack);
void addFaceArt(Pack& pack);
void addFeedArt(Pack& pack);
void addDentalArt(Pack& pack);
void addTreatmentArt(Pack& pack);
void addDressArt(Pack& pack);
void addSceneArt(Pack& pack);
void addRewardArt(Pack& pack);
void addEconomyArt(Pack& pack);
void addMiniGameArt(Pack& pack);
void addParticleArt(Pack& pack);

} // namespace tovi::art
