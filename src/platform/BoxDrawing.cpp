#include "platform/BoxDrawing.h"

#include <QImage>

#include <algorithm>
#include <array>

namespace yve::detail {

namespace {

// Arms of a line character: left, right, up, down; 0 none, 1 single, 2 double.
struct TArms {
    char16_t Ch;
    std::uint8_t L, R, U, D;
};

constexpr TArms kLines[] = {
    {0x2500, 1, 1, 0, 0}, {0x2502, 0, 0, 1, 1}, {0x250C, 0, 1, 0, 1}, {0x2510, 1, 0, 0, 1},
    {0x2514, 0, 1, 1, 0}, {0x2518, 1, 0, 1, 0}, {0x251C, 0, 1, 1, 1}, {0x2524, 1, 0, 1, 1},
    {0x252C, 1, 1, 0, 1}, {0x2534, 1, 1, 1, 0}, {0x253C, 1, 1, 1, 1}, {0x2550, 2, 2, 0, 0},
    {0x2551, 0, 0, 2, 2}, {0x2552, 0, 2, 0, 1}, {0x2553, 0, 1, 0, 2}, {0x2554, 0, 2, 0, 2},
    {0x2555, 2, 0, 0, 1}, {0x2556, 1, 0, 0, 2}, {0x2557, 2, 0, 0, 2}, {0x2558, 0, 2, 1, 0},
    {0x2559, 0, 1, 2, 0}, {0x255A, 0, 2, 2, 0}, {0x255B, 2, 0, 1, 0}, {0x255C, 1, 0, 2, 0},
    {0x255D, 2, 0, 2, 0}, {0x255E, 0, 2, 1, 1}, {0x255F, 0, 1, 2, 2}, {0x2560, 0, 2, 2, 2},
    {0x2561, 2, 0, 1, 1}, {0x2562, 1, 0, 2, 2}, {0x2563, 2, 0, 2, 2}, {0x2564, 2, 2, 0, 1},
    {0x2565, 1, 1, 0, 2}, {0x2566, 2, 2, 0, 2}, {0x2567, 2, 2, 1, 0}, {0x2568, 1, 1, 2, 0},
    {0x2569, 2, 2, 2, 0}, {0x256A, 2, 2, 1, 1}, {0x256B, 1, 1, 2, 2}, {0x256C, 2, 2, 2, 2},
};

const TArms* FindLine(char16_t ch) {
    const auto it = std::lower_bound(std::begin(kLines), std::end(kLines), ch,
                                     [](const TArms& a, char16_t c) { return a.Ch < c; });
    return it != std::end(kLines) && it->Ch == ch ? it : nullptr;
}

struct TPainter {
    QImage& Image;
    TRect Clip;
    QRgb Color;

    // Every pixel of the cell for which keep(x, y) holds; the pattern follows the
    // bitmap's pixel grid so that shaded cells tile seamlessly.
    template <typename TKeep>
    void Shade(int x1, int y1, int x2, int y2, TKeep keep) const {
        x1 = std::max(x1, Clip.Left);
        y1 = std::max(y1, Clip.Top);
        x2 = std::min(x2, Clip.Right);
        y2 = std::min(y2, Clip.Bottom);
        for (int y = y1; y < y2; ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(Image.scanLine(y));
            for (int x = x1; x < x2; ++x)
                if (keep(x, y)) row[x] = Color;
        }
    }
    // Fills [x1, x2) x [y1, y2).
    void Fill(int x1, int y1, int x2, int y2) const {
        Shade(x1, y1, x2, y2, [](int, int) { return true; });
    }
};

void DrawLines(const TPainter& p, const TArms& a, int x, int y, int w, int h) {
    // Line thickness grows slowly with the cell; double lines are two rails t apart.
    const int t = std::max(1, (h + 8) / 17);
    const int vx = x + (w - t) / 2, hy = y + (h - t) / 2;  // the single lines
    const int vx1 = vx - t, vx2 = vx + t;                  // left and right rails
    const int hy1 = hy - t, hy2 = hy + t;                  // upper and lower rails
    const bool dblH = a.L == 2 || a.R == 2, dblV = a.U == 2 || a.D == 2;

    // Horizontal arms. A single arm crosses a double vertical; a double arm's rails end
    // where they meet the rails of a double vertical, the outer one turning the corner.
    auto hArm = [&](int arm, bool left) {
        if (arm == 1) {
            if (left) p.Fill(x, hy, dblV ? vx2 + t : vx + t, hy + t);
            else p.Fill(dblV ? vx1 : vx, hy, x + w, hy + t);
            return;
        }
        if (arm != 2) return;
        for (const bool upper : {true, false}) {
            const int ry = upper ? hy1 : hy2;
            const int meet = upper ? a.U : a.D;        // the vertical on the rail's side
            const int other = upper ? a.D : a.U;
            int inner;  // where the rail ends inside the cell
            if (meet == 2) inner = left ? vx1 + t : vx2;                    // at the near rail
            else if (other == 2 && meet == 0) inner = left ? vx2 + t : vx1;  // turns at the far rail
            else inner = left ? vx + t : vx;  // meets the other arm or a single vertical
            if (left) p.Fill(x, ry, inner, ry + t);
            else p.Fill(inner, ry, x + w, ry + t);
        }
    };
    auto vArm = [&](int arm, bool up) {
        if (arm == 1) {
            if (up) p.Fill(vx, y, vx + t, dblH ? hy2 + t : hy + t);
            else p.Fill(vx, dblH ? hy1 : hy, vx + t, y + h);
            return;
        }
        if (arm != 2) return;
        for (const bool leftRail : {true, false}) {
            const int rx = leftRail ? vx1 : vx2;
            const int meet = leftRail ? a.L : a.R;
            const int other = leftRail ? a.R : a.L;
            int inner;
            if (meet == 2) inner = up ? hy1 + t : hy2;
            else if (other == 2 && meet == 0) inner = up ? hy2 + t : hy1;
            else inner = up ? hy + t : hy;
            if (up) p.Fill(rx, y, rx + t, inner);
            else p.Fill(rx, inner, rx + t, y + h);
        }
    };
    hArm(a.L, true);
    hArm(a.R, false);
    vArm(a.U, true);
    vArm(a.D, false);
}

}  // namespace

bool IsBoxChar(char16_t ch) {
    return FindLine(ch) || ch == 0x2580 || ch == 0x2584 || ch == 0x2588 || ch == 0x258C ||
           ch == 0x2590 || (ch >= 0x2591 && ch <= 0x2593);
}

void DrawBoxChar(QImage& image, const TRect& clip, char16_t ch, int x, int y, int w, int h, QRgb color) {
    const TPainter p{image, clip, color};
    if (const TArms* a = FindLine(ch)) {
        DrawLines(p, *a, x, y, w, h);
        return;
    }
    switch (ch) {
    case 0x2588: p.Fill(x, y, x + w, y + h); break;          // full block
    case 0x2580: p.Fill(x, y, x + w, y + h / 2); break;      // upper half
    case 0x2584: p.Fill(x, y + h / 2, x + w, y + h); break;  // lower half
    case 0x258C: p.Fill(x, y, x + w / 2, y + h); break;      // left half
    case 0x2590: p.Fill(x + w / 2, y, x + w, y + h); break;  // right half
    case 0x2591: p.Shade(x, y, x + w, y + h, [](int px, int py) { return (px & 1) == 0 && (py & 1) == 0; }); break;
    case 0x2592: p.Shade(x, y, x + w, y + h, [](int px, int py) { return ((px + py) & 1) == 0; }); break;
    case 0x2593: p.Shade(x, y, x + w, y + h, [](int px, int py) { return (px & 1) != 0 || (py & 1) != 0; }); break;
    default: break;
    }
}

}  // namespace yve::detail
