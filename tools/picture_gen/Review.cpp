/*
 * Composes one picture out of finished part PNGs, so that a misplaced part can be seen by eye.
 * writeAssembled hands a list of placements to a Board, which loads, centres and paints each PNG
 * at once. Later calls therefore cover earlier ones, and a face has to come before whatever lies
 * on it. A part that cannot be read is reported and skipped while the rest is still drawn, but the
 * board is then not saved.
 */
#include "Review.h"

#include <cairo.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "Figures.h"
#include "Paint.h"

namespace tovi::art {

namespace fs = std::filesystem;
using namespace geo;

namespace {

// Holds the cairo surface and context from construction to destruction. ok_ starts true and a
// single failed read clears it for good.
class Board {
public:
    Board(const std::string& assets, int w, int h) : assets_(assets) {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cr_ = cairo_create(surface_);
        cairo_set_source_rgb(cr_, 0.93, 0.92, 0.95);
        cairo_paint(cr_);
    }
    ~Board() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    // Draws picture `name` with its centre at (x, y) of a frame whose top-left corner is (ox, oy).
    void at(const std::string& name, double ox, double oy, double x, double y) {
        // Cairo returns a surface object even when loading fails, so the status tells the outcome
        // and the destroy below runs on both paths.
        cairo_surface_t* s = cairo_image_surface_create_from_png((fs::path(assets_) / name).c_str());
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            std::cerr << "picture_gen: review cannot read " << name << "\n";
            ok_ = false;
        } else {
            double w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
            // Cairo wants the top-left corner, so half the size is taken off the centre: a picture
            // 300 wide at ox = 680, x = 150 starts at 680.
            cairo_set_source_surface(cr_, s, ox + x - w / 2, oy + y - h / 2);
            cairo_paint(cr_);
        }
        cairo_surface_destroy(s);
    }
    void label(const std::string& s, double x, double y) { text(cr_, s, x, y, 14, pal::ink, false); }
    bool save(const fs::path& p) {
        // ok_ is tested first, so after a failed read nothing is written and an older file stays
        // as it was.
        return ok_ && cairo_surface_write_to_png(surface_, p.c_str()) == CAIRO_STATUS_SUCCESS;
    }

private:
    std::string assets_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
    bool ok_ = true;
};

} // namespace

// A face and its parts share one frame origin, so part positions are in the face's own
// coordinates. To move a patient, change the origin in all of its calls together.
bool writeAssembled(const std::string& assetDir, const std::string& reviewDir) {
    Board b(assetDir, 1760, 1000);
    // Feeding: normal face with the second chewing mouth and the closed eyes laid over it.
    b.at("face/ren_chidongxi.png", 20, 40, renW / 2.0, renH / 2.0);
    // Centring a part on the middle of the face lines it up only while both files have the same
    // canvas size.
    b.at("face/ren_zuiba_c1.png", 20, 40, renW / 2.0, renH / 2.0);
    b.at("face/mao_lian.png", 330, 40, maoW / 2.0, maoH / 2.0);
    b.at("face/mao_zuiba_c2.png", 330, 40, maoW / 2.0, maoH / 2.0);
    b.at("face/mao_biyan.png", 330, 40, maoW / 2.0, maoH / 2.0);
    b.label("feeding: face + chewing mouth + closed eyes (same canvas)", 330, 24);
    // Dental: feverish faces with their separate mouths, teeth, cheek and sweat.
    b.at("2/scene/ren_face.png", 680, 40, renW / 2.0, renH / 2.0);
    b.at("2/scene/ren_zhangzui.png", 680, 40, 150, 226);
    // Same centre as the open mouth; drawn before it, the teeth would be covered.
    b.at("2/scene/ren_yachi_zang.png", 680, 40, 150, 226);
    b.at("2/scene/lianzhong.png", 680, 40, 232, 190);
    b.at("2/scene/hanzhu.png", 680, 40, 92, 100);
    b.at("2/scene/mao_face.png", 990, 40, maoW / 2.0, maoH / 2.0);
    b.at("2/st/mao/mao_yachi.png", 990, 40, 160, 222);
    b.at("2/scene/hanzhu.png", 990, 40, 214, 92);
    b.at("2/scene/ren_face.png", 1330, 40, renW / 2.0, renH / 2.0);
    b.at("2/scene/ren_zuizhengchang.png", 1330, 40, 150, 228);
    b.at("2/scene/tiwenji_zui.png", 1330, 40, 190, 226);
    b.label("dental: face + open mouth + teeth / closed mouth + thermometer", 1040, 24);
    // Dress-up: big-mouth faces with teeth, colour paint and stickers on the tooth grid.
    const double y0 = 380;
    b.at("face/ren_dazui.png", 20, y0, bigRenW / 2.0, bigRenH / 2.0);
    b.at("4/zhuangban/yachi/yachi4_1.png", 20, y0, bigRenMouthX, bigRenMouthY);
    b.at("4/zhuangban/yachi4/yachi4_7.png", 20, y0, bigRenMouthX, bigRenMouthY);
    b.at("4/zhuangban/tietu/tietu1.png", 20, y0, bigRenMouthX, bigRenMouthY);
    b.at("face/mao_dazui.png", 450, y0, bigMaoW / 2.0, bigMaoH / 2.0);
    b.at("4/zhuangban/yachi/yachi2_1.png", 450, y0, bigMaoMouthX, bigMaoMouthY);
    b.at("4/zhuangban/tietu/tietu7.png", 450, y0, bigMaoMouthX, bigMaoMouthY);
    b.label("dress-up: big-mouth face + teeth (shape, colour) + stickers", 450, y0 - 16);
    // Treatment: single teeth on the same grid, with a cavity, dirt, a germ and the tongue.
    b.at("face/ren_dazui.png", 860, y0, bigRenW / 2.0, bigRenH / 2.0);
    // Six tooth centres 36 px apart, from -90 to +90 around the mouth centre: -90, -54, -18, 18,
    // 54, 90. The upper row lies 29 px above that centre and the lower row 31 px below it.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 6; ++i)
            b.at(row ? "3/scene/yachi_xia.png" : "3/scene/yachi.png", 860, y0, bigRenMouthX - 90 + 36 * i,
                 bigRenMouthY + (row ? 31 : -29));
    // The offsets follow the grid: -54 is the second upper tooth, with the cavity 3 px below its
    // centre, and +54 is the fifth lower tooth, with the dirt 5 px below.
    b.at("3/scene/heidong.png", 860, y0, bigRenMouthX - 54, bigRenMouthY - 26);
    b.at("3/scene/wugou.png", 860, y0, bigRenMouthX + 54, bigRenMouthY + 36);
    b.at("3/scene/xijun1.png", 860, y0, bigRenMouthX + 10, bigRenMouthY + 20);
    b.at("face/mao_dazui.png", 1300, y0, bigMaoW / 2.0, bigMaoH / 2.0);
    // Upper row only; the tongue and saliva take the lower half of this mouth.
    for (int i = 0; i < 6; ++i)
        b.at("3/scene/yachi.png", 1300, y0, bigMaoMouthX - 90 + 36 * i, bigMaoMouthY - 29);
    b.at("3/scene/xiaoshetou.png", 1300, y0, bigMaoMouthX, bigMaoMouthY + 30);
    b.at("3/scene/kouishui.png", 1300, y0, bigMaoMouthX, bigMaoMouthY + 40);
    b.label("treatment: teeth on the grid, cavity, dirt, germ, tongue, saliva", 1300, y0 - 16);
    return b.save(fs::path(reviewDir) / "assembled.png");
}

} // namespace tovi::art
