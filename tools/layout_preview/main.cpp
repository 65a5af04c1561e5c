// layout_preview: draws every layout file with the pictures of the pack, for review.
//
//   layout_preview LAYOUT_DIR ASSET_DIR REVIEW_DIR
//
// Reads LAYOUT_DIR/**/*.json (docs/layout-format.md), draws each tree as it stands at frame 0 of
// its timeline-less state, and writes REVIEW_DIR/layouts-NN.png, twelve layouts to a sheet.
// Nodes whose picture is missing are outlined in red. This is a review aid, not the engine: it
// never fails the build; a file it cannot read is reported and shown as a red panel.
#include <cairo.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Draws layout trees onto contact sheets. main gathers and sorts the files, parses each into a
// cell, and gives its root to drawNode in a y-up space clipped to the layout's frame. drawNode
// then recurses: position, rotation and scale pass down through cairo's current matrix, while
// opacity passes down as an argument. The one picture cache lives in main for the whole run and
// owns the surfaces, so the pointers that drawNode borrows stay good across sheets. Two small
// readers supply defaults for absent or oddly shaped fields.
class Pictures {
public:
    explicit Pictures(fs::path root) : root_(std::move(root)) {}
    ~Pictures() {
        // Missing pictures are cached as null, hence the test. Pointers handed out by get end
        // here, so callers must not destroy them.
        for (auto& [name, s] : cache_)
            if (s)
                cairo_surface_destroy(s);
    }
    // The picture by its game name, looked up like the game does; null when missing.
    cairo_surface_t* get(const std::string& name) {
        auto it = cache_.find(name);
        if (it != cache_.end())
            return it->second;
        cairo_surface_t* found = nullptr;
        // The first directory with a loadable file wins; a file that exists but fails to decode
        // lets the search go on to the next one.
        for (const fs::path& dir : {root_, root_ / "common", root_ / "particle"}) {
            fs::path p = dir / name;
            if (fs::is_regular_file(p)) {
                // Cairo reports failure through the surface's status, not by a null pointer, and
                // even a failed surface has to be destroyed.
                cairo_surface_t* s = cairo_image_surface_create_from_png(p.c_str());
                if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
                    found = s;
                    break;
                }
                cairo_surface_destroy(s);
            }
        }
        // Failures are stored too, so a missing name is searched on disk only once per run.
        cache_[name] = found;
        return found;
    }

private:
    fs::path root_;
    std::map<std::string, cairo_surface_t*> cache_;
};

// A value of another type counts as absent: the string "12" gives the fallback, not 12.
double num(const json& v, double fallback) {
    return v.is_number() ? v.get<double>() : fallback;
}

// Reads a two-number field. One number serves both axes ("scale": 2 gives 2, 2), and a bad array
// element falls back alone: [5, "x"] with defaults 0, 0 gives 5, 0. An array of another length
// gives both defaults.
std::pair<double, double> pair(const json& node, const char* key, double a, double b) {
    auto it = node.find(key);
    if (it == node.end())
        return {a, b};
    if (it->is_number())
        return {it->get<double>(), it->get<double>()};
    if (it->is_array() && it->size() == 2)
        return {num((*it)[0], a), num((*it)[1], b)};
    return {a, b};
}

// Draws `node` in its parent's space (origin at the parent's lower-left corner, y up).
void drawNode(cairo_t* cr, const json& node, Pictures& pics, double parentAlpha, double rootW, double rootH,
              bool isRoot) {
    // Returning here drops the whole subtree, so children of a hidden node are not drawn either.
    if (!node.is_object() || !node.value("visible", true))
        return;
    const std::string type = node.value("type", std::string("node"));
    // Opacity runs from 0 to 255 and multiplies down the tree: 128 under a parent at 0.5 gives
    // about 0.25.
    const double alpha =
        parentAlpha * std::clamp(num(node.value("opacity", json(255)), 255), 0.0, 255.0) / 255.0;
    double w = 0, h = 0;
    cairo_surface_t* pic = nullptr;
    std::string picture = node.value("picture", std::string());
    if (type == "sprite" || type == "progress") {
        if (!picture.empty())
            pic = pics.get(picture);
        if (pic) {
            w = cairo_image_surface_get_width(pic);
            h = cairo_image_surface_get_height(pic);
        }
    }
    auto [sw, sh] = pair(node, "size", isRoot ? rootW : 0, isRoot ? rootH : 0);
    // A loaded picture's pixel size wins over the "size" field, which counts only when there is no
    // picture. A root without "size" takes the layout's size.
    if (w <= 0 || h <= 0) {
        w = sw;
        h = sh;
    }
    // Plain nodes hang from their lower-left corner by default, the other types from their centre.
    const bool plain = type == "node";
    auto [ax, ay] = pair(node, "anchor", plain ? 0 : 0.5, plain ? 0 : 0.5);
    auto [px, py] = pair(node, "position", 0, 0);
    auto [sx, sy] = pair(node, "scale", 1, 1);
    const double rot = num(node.value("rotation", json(0)), 0);

    cairo_save(cr);
    // Cairo applies the last call to points first: anchor shift, scale, rotation, then position.
    // An unscaled 100 by 50 sprite with anchor 0.5 at (200, 100) covers 150 to 250 by 75 to 125.
    // Children are then placed from this node's lower-left corner.
    cairo_translate(cr, px, py);
    cairo_rotate(cr, -rot * M_PI / 180); // clockwise on screen, in a y-up frame
    cairo_scale(cr, sx, sy);
    cairo_translate(cr, -ax * w, -ay * h);

    std::vector<const json*> kids;
    if (auto it = node.find("children"); it != node.end() && it->is_array())
        for (const auto& c : *it)
            kids.push_back(&c);
    // A stable sort keeps siblings of equal z in file order, so the later one is drawn on top.
    std::stable_sort(kids.begin(), kids.end(), [](const json* a, const json* b) {
        return num(a->value("z", json(0)), 0) < num(b->value("z", json(0)), 0);
    });
    // Splits the sorted children around the node's own picture: z below 0 goes behind it, z of 0
    // or more in front.
    auto drawKids = [&](bool negative) {
        for (const json* k : kids)
            if ((num(k->value("z", json(0)), 0) < 0) == negative)
                drawNode(cr, *k, pics, alpha, rootW, rootH, false);
    };
    drawKids(true);
    if (pic) {
        cairo_save(cr);
        // Image rows run downward but this space is y up, so the picture is hung from the top edge
        // and flipped to stand upright.
        cairo_translate(cr, 0, h);
        cairo_scale(cr, 1, -1);
        if (type == "progress") {
            // Shows the left part only: a bar 200 wide at 25 percent is clipped to 50. The restore
            // below lifts the clip before the front children are drawn.
            double percent = std::clamp(num(node.value("percent", json(0)), 0), 0.0, 100.0);
            cairo_rectangle(cr, 0, 0, w * percent / 100, h);
            cairo_clip(cr);
        }
        cairo_set_source_surface(cr, pic, 0, 0);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    } else if ((type == "sprite" && !picture.empty()) || type == "particle") {
        // missing picture (red) or a particle emitter (a yellow star)
        double bw = std::max(w, 24.0), bh = std::max(h, 24.0);
        // At least 24 units each way, centred on the node's box, so that a node without a size
        // still shows.
        cairo_rectangle(cr, (w - bw) / 2, (h - bh) / 2, bw, bh);
        // The dashed outline has a fixed opacity of 0.8 and ignores alpha, so it stays visible on
        // a fully faded node.
        cairo_set_source_rgba(cr, type == "particle" ? 1 : 0.9, type == "particle" ? 0.8 : 0.1, 0.1, 0.8);
        const double dash[] = {6, 4};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    } else if (type == "label") {
        std::string text = node.value("text", std::string());
        double size = num(node.value("fontSize", json(24)), 24);
        cairo_save(cr);
        // Text needs the same flip as pictures; from here on, the middle of the box is at -h / 2.
        cairo_scale(cr, 1, -1);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr, text.c_str(), &e);
        // Centres the inked width, not the advance: w = 200, ink width 80 and bearing 2 start the
        // pen at 58, so the ink spans 60 to 140.
        cairo_move_to(cr, w / 2 - e.width / 2 - e.x_bearing, -h / 2 + e.height / 2);
        cairo_set_source_rgba(cr, 0.2, 0.1, 0.1, alpha);
        cairo_show_text(cr, text.c_str());
        cairo_restore(cr);
    }
    // Must come before the restore, since the children rely on this node's matrix.
    drawKids(false);
    cairo_restore(cr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: layout_preview LAYOUT_DIR ASSET_DIR REVIEW_DIR\n";
        return 2;
    }
    const fs::path layouts = argv[1], review = argv[3];
    Pictures pics(argv[2]);
    std::vector<fs::path> files;
    if (fs::is_directory(layouts))
        for (const auto& e : fs::recursive_directory_iterator(layouts))
            if (e.path().extension() == ".json")
                files.push_back(e.path());
    // Directory iteration has no set order; sorting gives the same files the same cells on each
    // run.
    std::sort(files.begin(), files.end());
    fs::create_directories(review);
    // Old sheets go first, because a run with fewer layouts would otherwise leave stale ones at
    // the end. Other files in the directory stay.
    for (const auto& old : fs::directory_iterator(review))
        if (old.path().filename().string().rfind("layouts-", 0) == 0)
            fs::remove(old.path());

    constexpr int kCellW = 520, kCellH = 380, kColumns = 3, kPerSheet = 12;
    for (size_t first = 0, sheet = 1; first < files.size(); first += kPerSheet, ++sheet) {
        size_t count = std::min<size_t>(kPerSheet, files.size() - first);
        // Rounds up, so a last sheet of 4 layouts gets 2 rows and is shorter than a full one.
        int rows = int((count + kColumns - 1) / kColumns);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kColumns * kCellW, rows * kCellH);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (size_t i = 0; i < count; ++i) {
            const fs::path& file = files[first + i];
            double cx = double(i % kColumns) * kCellW, cy = double(i / kColumns) * kCellH;
            std::string rel = fs::relative(file, layouts).string();
            json doc;
            try {
                std::ifstream in(file);
                // Parse errors throw, and comments in the file are accepted. After a throw doc is
                // still null, which the is_object tests below turn into the coloured panel.
                doc = json::parse(in, nullptr, true, true);
            } catch (const std::exception& e) {
                std::cerr << "layout_preview: " << rel << ": " << e.what() << "\n";
            }
            auto [lw, lh] =
                doc.is_object() ? pair(doc, "size", 1024, 680) : std::pair<double, double>{1024, 680};
            // Fits the frame with room for the file name below it: 1024 by 680 gives min(500 /
            // 1024, 340 / 680), about 0.488, so a frame of 500 by 332.
            double k = std::min((kCellW - 20) / lw, (kCellH - 40) / lh);
            double ox = cx + (kCellW - lw * k) / 2, oy = cy + 8;
            cairo_save(cr);
            cairo_rectangle(cr, ox, oy, lw * k, lh * k);
            cairo_set_source_rgb(cr, doc.is_object() ? 0.85 : 1.0, doc.is_object() ? 0.85 : 0.6, 0.88);
            // Keeps the rectangle as the path, so that the clip cuts off whatever a layout draws
            // outside its frame.
            cairo_fill_preserve(cr);
            cairo_clip(cr);
            // y up: the layout's lower-left corner is the frame's lower-left corner
            cairo_translate(cr, ox, oy + lh * k);
            cairo_scale(cr, k, -k);
            if (doc.is_object() && doc.contains("root"))
                drawNode(cr, doc["root"], pics, 1.0, lw, lh, true);
            // Drops the clip, flip and scale; the file name is drawn in plain sheet pixels.
            cairo_restore(cr);
            cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
            cairo_set_font_size(cr, 13);
            cairo_set_source_rgb(cr, 0.2, 0.1, 0.1);
            cairo_move_to(cr, cx + 12, cy + kCellH - 12);
            cairo_show_text(cr, rel.c_str());
        }
        cairo_destroy(cr);
        char name[32];
        std::snprintf(name, sizeof name, "layouts-%02zu.png", sheet);
        cairo_surface_write_to_png(s, (review / name).c_str());
        cairo_surface_destroy(s);
    }
    return 0;
}
