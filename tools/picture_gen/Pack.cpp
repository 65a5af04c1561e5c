/*
 * Collects picture descriptions, then draws them on worker threads and writes the PNGs, two tables
 * and numbered contact sheets. Adding a picture, canvas or series only queues an entry; drawing
 * starts in write, so whatever a stored draw function captures must still be valid then. The
 * workers share a list of thumbnails, one slot a picture, which the second half of write lays out
 * ten to a row. The order of adding therefore sets the order of the manifest and of the sheets.
 */
#include "Pack.h"

#include "Parallel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>

namespace tovi::art {

namespace fs = std::filesystem;

void Pack::add(std::string name, int w, int h, std::string kind, DrawFn draw, Dense dense) {
    // The values fill PictureSpec by position, so they must follow the order of its fields.
    pictures_.push_back(
        {std::move(name), w, h, std::move(kind), std::move(draw), false, {}, dense == Dense::Yes});
}

void Pack::addCanvas(std::string name, int w, int h, Color matte) {
    // The empty draw function leaves the surface fully transparent, so writePng stores the matte
    // in each pixel of the file. As a canvas is not dense, write also removes a 2x file of the
    // same name.
    pictures_.push_back(
        {std::move(name), w, h, "canvas", [](cairo_t*, double, double) {}, true, matte, false});
}

DrawFn withPixels(double k, DrawFn draw) {
    return [k, draw = std::move(draw)](cairo_t* cr, double w, double h) {
        // The drawing still works in its own smaller size: with k = 2, a 600 x 400 picture is
        // drawn by a function that is told 300 x 200.
        cairo_scale(cr, k, k);
        draw(cr, w / k, h / k);
    };
}

std::string denseName(const std::string& name) {
    const fs::path path(name);
    return (path.parent_path() / (path.stem().string() + "@2x" + path.extension().string())).string();
}

void Pack::series(std::string pattern, std::string ranges) {
    // A series adds no pictures; it is only copied to series.tsv, so its numbered pictures still
    // need their own add calls.
    series_.push_back({std::move(pattern), std::move(ranges)});
}

namespace {

constexpr int kCell = 168;  // contact sheet cell
constexpr int kThumb = 132; // thumbnail box inside a cell
constexpr int kColumns = 10;
constexpr int kRows = 9;

// The backdrop of a thumbnail: a light checkerboard, or a dark one for white pictures (particles).
void checker(cairo_t* cr, double x, double y, double w, double h, bool dark) {
    for (int j = 0; j * 10 < h; ++j)
        for (int i = 0; i * 10 < w; ++i) {
            double g = ((i + j) % 2) ? 0.86 : 0.95;
            if (dark)
                g -= 0.6;
            cairo_set_source_rgb(cr, g, g, g);
            // Tiles at the right and bottom edges are cut to the box: at w = 132 the last column
            // starts at 130 and is 2 wide.
            cairo_rectangle(cr, x + i * 10, y + j * 10, std::min(10.0, w - i * 10),
                            std::min(10.0, h - j * 10));
            cairo_fill(cr);
        }
}

// A name as one or two lines that fit a cell: long names break after their last folder.
std::pair<std::string, std::string> labelLines(const std::string& s) {
    constexpr size_t fits = 27;
    if (s.size() <= fits)
        return {s, ""};
    size_t cut = s.rfind('/');
    // Without a slash, cut is npos and cut + 1 wraps to 0, so the whole name becomes the file
    // part.
    std::string dir = cut == std::string::npos ? "" : s.substr(0, cut + 1), file = s.substr(cut + 1);
    // A part that is too long keeps its end: a folder of 30 bytes shows an ellipsis and its last
    // 26 bytes.
    if (dir.size() > fits)
        dir = "…" + dir.substr(dir.size() - fits + 1);
    if (file.size() > fits)
        file = "…" + file.substr(file.size() - fits + 1);
    return {dir, file};
}

} // namespace

bool Pack::write(const std::string& assetDir, const std::string& reviewDir, int threads) const {
    // Names must be unique: two drawings under one name would silently overwrite each other.
    std::set<std::string> seen;
    // The check runs before anything touches the disk, so a duplicate name leaves earlier output
    // as it was.
    for (const auto& p : pictures_)
        if (!seen.insert(p.name).second) {
            std::cerr << "picture_gen: the picture " << p.name << " is added twice\n";
            return false;
        }

    fs::create_directories(reviewDir);
    std::vector<cairo_surface_t*> thumbs(pictures_.size(), nullptr);
    std::atomic<bool> ok{true};
    std::mutex errMutex;
    // Call i fills slot i of thumbs, which keeps the sheets in order whichever worker ends first.
    // The code below reads those slots, so the drawing has to be finished when this call returns.
    runInParallel(pictures_.size(), unsigned(std::max(1, threads)), [&](size_t i) {
        const PictureSpec& p = pictures_[i];
        // The drawing at `density` pixels a design point, written under `name`.
        auto drawAt = [&](int density, const std::string& name) {
            cairo_surface_t* s =
                cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width * density, p.height * density);
            cairo_t* cr = cairo_create(s);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            // Draw functions get the same design size at both densities; this scale alone makes
            // the difference.
            cairo_scale(cr, density, density);
            p.draw(cr, p.width, p.height);
            cairo_destroy(cr);

            fs::path out = fs::path(assetDir) / name;
            std::error_code ec;
            // A failure here is not reported on its own; it shows up when writePng cannot open the
            // file.
            fs::create_directories(out.parent_path(), ec);
            if (!writePng(s, out.string(), p.hasMatte ? &p.matte : nullptr)) {
                // The lock keeps messages from two workers apart. A failed file does not stop the
                // other pictures.
                std::lock_guard<std::mutex> lock(errMutex);
                std::cerr << "picture_gen: cannot write " << out << "\n";
                ok = false;
            }
            return s;
        };
        if (p.dense) {
            cairo_surface_destroy(drawAt(2, denseName(p.name)));
        } else {
            // A denser copy left by an earlier pack would be shown instead of this picture.
            std::error_code ec;
            fs::remove(fs::path(assetDir) / denseName(p.name), ec);
        }
        cairo_surface_t* s = drawAt(1, p.name);

        // Thumbnails shrink but never grow. A 300 x 320 picture gets k = min(1, 0.44, 0.3625) =
        // 0.3625 and becomes 109 x 116; a very thin one still keeps at least one pixel a side.
        double k = std::min({1.0, double(kThumb) / p.width, double(kThumb - 16) / p.height});
        int tw = std::max(1, int(std::lround(p.width * k))), th = std::max(1, int(std::lround(p.height * k)));
        cairo_surface_t* t = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tw, th);
        cairo_t* tc = cairo_create(t);
        cairo_scale(tc, k, k);
        cairo_set_source_surface(tc, s, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(tc), CAIRO_FILTER_GOOD);
        cairo_paint(tc);
        cairo_destroy(tc);
        thumbs[i] = t;
        cairo_surface_destroy(s);
    });

    {
        std::ofstream m(fs::path(reviewDir) / "manifest.tsv");
        m << "name\twidth\theight\tkind\tdensities\n";
        for (const auto& p : pictures_)
            m << p.name << '\t' << p.width << '\t' << p.height << '\t' << p.kind << '\t'
              << (p.dense ? "1 2" : "1") << '\n';
        std::ofstream s(fs::path(reviewDir) / "series.tsv");
        s << "pattern\tranges\n";
        for (const auto& sr : series_)
            s << sr.pattern << '\t' << sr.ranges << '\n';
        if (!m || !s)
            ok = false;
    }

    // Contact sheets, in the order the pictures were added (grouped by area).
    const size_t perSheet = kColumns * kRows;
    // A sheet holds 90 pictures, so 200 pictures give sheets of 90, 90 and 20.
    for (size_t first = 0, sheet = 1; first < pictures_.size(); first += perSheet, ++sheet) {
        size_t count = std::min(perSheet, pictures_.size() - first);
        // Rounds up, so 23 pictures take three rows and the last sheet is only as tall as it needs
        // to be.
        int rows = int((count + kColumns - 1) / kColumns);
        cairo_surface_t* s =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, kColumns * kCell, rows * kCell + 36);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        char title[96];
        std::snprintf(title, sizeof title, "Tovi Care asset pack: pictures %zu to %zu of %zu", first + 1,
                      first + count, pictures_.size());
        text(cr, title, kColumns * kCell / 2.0, 18, 16, pal::ink, false);
        for (size_t i = 0; i < count; ++i) {
            const PictureSpec& p = pictures_[first + i];
            // The 36 pixels on top belong to the title. Picture 23 of a sheet sits in column 3,
            // row 2, at (504, 372).
            double cx = double(i % kColumns) * kCell, cy = 36 + double(i / kColumns) * kCell;
            cairo_surface_t* t = thumbs[first + i];
            int tw = cairo_image_surface_get_width(t), th = cairo_image_surface_get_height(t);
            double tx = cx + (kCell - tw) / 2.0, ty = cy + 6 + (kThumb - 16 - th) / 2.0;
            checker(cr, tx, ty, tw, th, p.kind == "particle");
            cairo_set_source_surface(cr, t, tx, ty);
            cairo_paint(cr);
            cairo_set_source_rgb(cr, 0.8, 0.8, 0.85);
            cairo_set_line_width(cr, 1);
            // The half-pixel offset puts the one-pixel line on whole pixels instead of blurring it
            // over two.
            cairo_rectangle(cr, cx + 0.5, cy + 0.5, kCell - 1, kCell - 1);
            cairo_stroke(cr);
            auto [line1, line2] = labelLines(p.name);
            char size[32];
            std::snprintf(size, sizeof size, "%d x %d", p.width, p.height);
            if (line2.empty()) {
                text(cr, line1, cx + kCell / 2.0, cy + kCell - 26, 10, hex(0x222222), false);
            } else {
                text(cr, line1, cx + kCell / 2.0, cy + kCell - 36, 9, hex(0x555555), false);
                text(cr, line2, cx + kCell / 2.0, cy + kCell - 24, 10, hex(0x222222), false);
            }
            text(cr, size, cx + kCell / 2.0, cy + kCell - 11, 9, hex(0x777777), false);
        }
        cairo_destroy(cr);
        char file[64];
        std::snprintf(file, sizeof file, "contact-sheet-%02zu.png", sheet);
        if (cairo_surface_write_to_png(s, (fs::path(reviewDir) / file).c_str()) != CAIRO_STATUS_SUCCESS)
            ok = false;
        cairo_surface_destroy(s);
    }
    // The sheets borrow the thumbnails, so these are released only after the last sheet is done.
    for (auto* t : thumbs)
        cairo_surface_destroy(t);
    return ok;
}

} // namespace tovi::art
