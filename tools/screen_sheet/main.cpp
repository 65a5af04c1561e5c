// screen_sheet: one contact sheet of screenshots, for review of every screen at one window size.
//
//   screen_sheet OUT.png TITLE SHOT.png...
//   screen_sheet --each WIDTH DIR SHOT.png...
//
// Lays the screenshots out in rows of four, each scaled to one width with its file name under it,
// the title on top, and writes OUT.png. A screenshot that cannot be read is named on stderr and
// shown as a red panel; the exit status is then 1. With --each, every screenshot is written
// alone into DIR under its own name, scaled to WIDTH pixels wide (the README's pictures).
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 4;
constexpr double kThumbWidth = 480;
constexpr double kGap = 16;
constexpr double kCaption = 26;
constexpr double kTitle = 44;

struct Shot {
    std::string name;
    cairo_surface_t* surface = nullptr; // null when unreadable
};

Shot load(const std::string& path) {
    Shot shot{std::filesystem::path(path).stem().string(), cairo_image_surface_create_from_png(path.c_str())};
    if (cairo_surface_status(shot.surface) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "screen_sheet: %s: not a readable PNG\n", path.c_str());
        cairo_surface_destroy(shot.surface);
        shot.surface = nullptr;
    }
    return shot;
}

// The height of a thumbnail: the shape of the first readable shot (all shots of one size share it).
double thumbHeight(const std::vector<Shot>& shots) {
    for (const Shot& s : shots)
        if (s.surface)
            return kThumbWidth * cairo_image_surface_get_height(s.surface) /
                   cairo_image_surface_get_width(s.surface);
    return kThumbWidth * 680 / 1024;
}

// The shot scaled into the w × h rectangle at (x, y).
void paintScaled(cairo_t* cr, cairo_surface_t* shot, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / cairo_image_surface_get_width(shot), h / cairo_image_surface_get_height(shot));
    cairo_set_source_surface(cr, shot, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

void drawShot(cairo_t* cr, const Shot& shot, double x, double y, double h) {
    if (shot.surface) {
        paintScaled(cr, shot.surface, x, y, kThumbWidth, h);
    } else {
        cairo_set_source_rgb(cr, 0.85, 0.2, 0.2);
        cairo_rectangle(cr, x, y, kThumbWidth, h);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.65);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, x - 0.5, y - 0.5, kThumbWidth + 1, h + 1);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.2);
    cairo_set_font_size(cr, 15);
    cairo_move_to(cr, x, y + h + 18);
    cairo_show_text(cr, shot.name.c_str());
}

// Writes each readable shot, scaled to `width`, as DIR/its file name; false when one could not be
// read or written.
bool writeEach(int width, const std::filesystem::path& dir, const std::vector<std::string>& paths) {
    bool ok = true;
    for (const std::string& path : paths) {
        const Shot shot = load(path);
        if (!shot.surface) {
            ok = false;
            continue;
        }
        const int height = static_cast<int>(
            std::lround(static_cast<double>(width) * cairo_image_surface_get_height(shot.surface) /
                        cairo_image_surface_get_width(shot.surface)));
        cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(scaled);
        paintScaled(cr, shot.surface, 0, 0, width, height);
        cairo_destroy(cr);
        const std::string out = (dir / std::filesystem::path(path).filename()).string();
        if (cairo_surface_write_to_png(scaled, out.c_str()) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "screen_sheet: %s: cannot be written\n", out.c_str());
            ok = false;
        }
        cairo_surface_destroy(scaled);
        cairo_surface_destroy(shot.surface);
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[1]) == "--each") {
        const int width = std::atoi(argv[2]);
        if (width < 1) {
            std::fprintf(stderr, "screen_sheet: --each needs a width in pixels, got \"%s\"\n", argv[2]);
            return 2;
        }
        return writeEach(width, argv[3], std::vector<std::string>(argv + 4, argv + argc)) ? 0 : 1;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: screen_sheet OUT.png TITLE SHOT.png...\n"
                             "       screen_sheet --each WIDTH DIR SHOT.png...\n");
        return 2;
    }
    std::vector<Shot> shots;
    for (int i = 3; i < argc; ++i)
        shots.push_back(load(argv[i]));
    const double h = thumbHeight(shots);
    const int rows = static_cast<int>((shots.size() + kColumns - 1) / kColumns);
    const int width = static_cast<int>(kColumns * (kThumbWidth + kGap) + kGap);
    const int height = static_cast<int>(kTitle + rows * (h + kCaption + kGap) + kGap);
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.2);
    cairo_set_font_size(cr, 22);
    cairo_move_to(cr, kGap, 30);
    cairo_show_text(cr, argv[2]);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    for (size_t i = 0; i < shots.size(); ++i) {
        const double x = kGap + static_cast<double>(i % kColumns) * (kThumbWidth + kGap);
        const double y = kTitle + static_cast<double>(i / kColumns) * (h + kCaption + kGap);
        drawShot(cr, shots[i], x, y, h);
    }
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(sheet, argv[1]) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    bool allRead = true;
    for (Shot& s : shots) {
        allRead = allRead && s.surface;
        if (s.surface)
            cairo_surface_destroy(s.surface);
    }
    if (!written)
        std::fprintf(stderr, "screen_sheet: %s: cannot be written\n", argv[1]);
    return written && allRead ? 0 : 1;
}
