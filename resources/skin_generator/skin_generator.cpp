// skin_generator OUTDIR: draws the 68 skin bitmaps of NYM Control with QPainter
// and writes bmp<id>.png (1x) and bmp<id>@2x.png (2x) into OUTDIR. Run at build
// time on the offscreen platform; no bitmap comes from anywhere else.
//
// The look: a calm, dark studio-hardware panel. One palette (below), one
// typeface family (Liberation Sans, metric-compatible with Arial), text sized in
// pixels so that 1x and 2x differ only in sharpness. Buttons are two-state
// strips: the upper half is the normal (off) face, the lower half the pressed
// (on) face, as the toolkit's kick and on/off buttons expect.
#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "skin/skin_ids.h"
#include "skin/skin_layout.h"
#include "png_writer.h"
#include "widgets/toolkit/palette.h"

namespace {

using nym::skin::kLayout;
using nym::skin::LayoutRect;

// --- Palette -------------------------------------------------------------------
// The application's one palette; the shades in between are derived from it.
namespace pal {
namespace tk = nym::toolkit::palette;
const QColor window(tk::kField);  // behind the panels
const QColor header(tk::kWindow);
const QColor panelTop(tk::kPanel);
const QColor panelBottom = QColor(tk::kPanel).darker(110);
const QColor well(tk::kField);
const QColor cell = QColor(tk::kPanel).lighter(112);
const QColor line = QColor(tk::kLine).darker(125);
const QColor lineSoft = QColor(tk::kLine).darker(150);
const QColor faceTop(tk::kRaisedTop);
const QColor faceBottom(tk::kRaised);
const QColor facePressedTop(tk::kPressed);
const QColor facePressedBottom = QColor(tk::kPressed).lighter(120);
const QColor text(tk::kText);
const QColor textDim(tk::kTextSecondary);
const QColor textFaint(tk::kTextDisabled);
const QColor accent(tk::kAccent);  // selection, active page, "on"
const QColor mute(tk::kLampMute);
const QColor solo(tk::kLampSolo);
const QColor good(tk::kLampOn);
}  // namespace pal

const char* const kFamily = "Liberation Sans";

QFont Font(int pixels, bool bold = false, qreal spacing = 0) {
    QFont f(kFamily);
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    if (spacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}

QRectF R(const LayoutRect& r) { return QRectF(r.left, r.top, r.Width(), r.Height()); }

// --- Drawing helpers -----------------------------------------------------------

void RoundedFill(QPainter& p, const QRectF& r, qreal radius, const QBrush& fill, const QColor& border) {
    p.setPen(border.isValid() ? QPen(border, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

QLinearGradient Vertical(const QRectF& r, const QColor& top, const QColor& bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

void Text(QPainter& p, const QRectF& r, const QString& s, const QFont& f, const QColor& c,
          int flags = Qt::AlignCenter) {
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, flags, s);
}

// A region: a panel with a title strip and a small accent mark before the title.
void Region(QPainter& p, const LayoutRect& lr, const QString& title) {
    const QRectF r = R(lr);
    RoundedFill(p, r, 8, Vertical(r, pal::panelTop, pal::panelBottom), pal::line);
    // a hairline highlight along the top edge, as on brushed hardware
    p.setPen(QPen(QColor(255, 255, 255, 14), 1));
    p.drawLine(QPointF(r.left() + 8, r.top() + 1.5), QPointF(r.right() - 8, r.top() + 1.5));
    p.setPen(Qt::NoPen);
    p.setBrush(pal::accent);
    p.drawRoundedRect(QRectF(r.left() + 12, r.top() + 10, 3, 10), 1.5, 1.5);
    Text(p, QRectF(r.left() + 22, r.top(), r.width() - 30, nym::skin::kRegionTitleHeight), title,
         Font(11, true, 1.2), pal::textDim, Qt::AlignLeft | Qt::AlignVCenter);
    p.setPen(QPen(pal::lineSoft, 1));
    const qreal y = r.top() + nym::skin::kRegionTitleHeight + 0.5;
    p.drawLine(QPointF(r.left() + 1, y), QPointF(r.right() - 1, y));
}

// A recessed well (for lists, graphs, read-outs).
void Well(QPainter& p, const QRectF& r, qreal radius = 4) {
    RoundedFill(p, r, radius, pal::well, pal::lineSoft);
    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    p.drawLine(QPointF(r.left() + radius, r.top() + 1.5), QPointF(r.right() - radius, r.top() + 1.5));
}

enum class Face { Normal, Pressed };

// One button face inside `r` (one frame of a strip). `lit` tints the pressed/on
// face; an invalid colour draws the neutral pressed face.
void ButtonFace(QPainter& p, const QRectF& r, Face face, const QColor& lit = QColor()) {
    const QRectF f = r.adjusted(1, 1, -1, -1);
    if (face == Face::Normal) {
        // soft drop shadow, raised face, top highlight
        RoundedFill(p, f.translated(0, 1), 5, QColor(0, 0, 0, 110), QColor());
        RoundedFill(p, f, 5, Vertical(f, pal::faceTop, pal::faceBottom), QColor(0x44, 0x4a, 0x53));
        p.setPen(QPen(QColor(255, 255, 255, 22), 1));
        p.drawLine(QPointF(f.left() + 5, f.top() + 1.5), QPointF(f.right() - 5, f.top() + 1.5));
        return;
    }
    QColor top = pal::facePressedTop, bottom = pal::facePressedBottom, border(0x3a, 0x40, 0x48);
    if (lit.isValid()) {
        top = QColor::fromRgbF(lit.redF() * 0.22 + 0.06, lit.greenF() * 0.22 + 0.06, lit.blueF() * 0.22 + 0.07);
        bottom = QColor::fromRgbF(lit.redF() * 0.30 + 0.06, lit.greenF() * 0.30 + 0.06, lit.blueF() * 0.30 + 0.07);
        border = lit.darker(115);
    }
    RoundedFill(p, f.translated(0, 1), 5, Vertical(f, top, bottom), border);
    // an inner shadow on top: the face is pushed in
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    p.drawLine(QPointF(f.left() + 5, f.top() + 2.5), QPointF(f.right() - 5, f.top() + 2.5));
}

// A two-state strip of size w x 2h: normal face above, pressed/on face below.
// `label` (may be empty) is drawn on both; on the lower face in `lit` (or text colour).
void Strip(QPainter& p, int w, int h, const QString& label, const QColor& lit, int pixels = 11) {
    const QRectF top(0, 0, w, h), bottom(0, h, w, h);
    ButtonFace(p, top, Face::Normal);
    ButtonFace(p, bottom, Face::Pressed, lit);
    if (!label.isEmpty()) {
        Text(p, top, label, Font(pixels, true, 0.6), pal::text);
        Text(p, bottom.translated(0, 1), label, Font(pixels, true, 0.6), lit.isValid() ? lit.lighter(125) : pal::text);
    }
}

// --- The window background (511) ------------------------------------------------

void DrawSpeakerCell(QPainter& p, const LayoutRect& lr, const QString& name) {
    const QRectF r = R(lr);
    RoundedFill(p, r, 6, Vertical(r, pal::cell, QColor(0x1f, 0x23, 0x28)), pal::line);
    Text(p, QRectF(r.left() + 10, r.top() + 4, 80, 24), name, Font(15, true, 0.8), pal::accent,
         Qt::AlignLeft | Qt::AlignVCenter);
    // a small speaker glyph on the right of the title line
    p.setPen(QPen(pal::textFaint, 1.2));
    p.setBrush(Qt::NoBrush);
    const QRectF box(r.right() - 22, r.top() + 8, 12, 16);
    p.drawRoundedRect(box, 2, 2);
    p.drawEllipse(QPointF(box.center().x(), box.top() + 4.5), 2, 2);
    p.drawEllipse(QPointF(box.center().x(), box.top() + 11), 3, 3);
}

void DrawFaderScale(QPainter& p) {
    const QRectF track = R(kLayout[nym::skin::kLayoutFader]);
    // fader well behind the track bitmap, and a neutral tick ladder either side
    Well(p, track.adjusted(-6, -8, 6, 8), 6);
    p.setPen(QPen(pal::textFaint, 1));
    const int ticks = 21;
    for (int i = 0; i < ticks; ++i) {
        const qreal y = track.top() + 12 + (track.height() - 24) * i / (ticks - 1);
        const qreal len = (i % 5 == 0) ? 10 : 5;
        p.drawLine(QPointF(track.left() - 12 - len, y), QPointF(track.left() - 12, y));
        p.drawLine(QPointF(track.right() + 12, y), QPointF(track.right() + 12 + len, y));
    }
    Text(p, QRectF(track.left() - 40, track.top() - 2, 24, 14), "+", Font(11, true), pal::textDim);
    Text(p, QRectF(track.left() - 40, track.bottom() - 12, 24, 14), QString::fromUtf8("\u2212"), Font(11, true),
         pal::textDim);
}

void DrawBackground(QPainter& p, int w, int h) {
    using namespace nym::skin;
    // window: near-black with a faint vertical falloff
    p.fillRect(QRectF(0, 0, w, h), Vertical(QRectF(0, 0, w, h), QColor(0x13, 0x15, 0x19), pal::window));

    // header: product name, a thin accent rule
    const QRectF header = R(kLayout[kLayoutHeader]);
    p.fillRect(header, Vertical(header, QColor(0x1a, 0x1d, 0x22), pal::header));
    p.setPen(QPen(pal::line, 1));
    p.drawLine(QPointF(0, header.bottom() - 0.5), QPointF(w, header.bottom() - 0.5));
    // logo: three concentric arcs (a speaker's waves) and the wordmark
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(30, header.center().y());
    p.setBrush(pal::accent);
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, 4, 4);
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 2; ++i) {
        p.setPen(QPen(QColor(pal::accent.red(), pal::accent.green(), pal::accent.blue(), 220 - 70 * i), 2,
                      Qt::SolidLine, Qt::RoundCap));
        const qreal rr = 4 + 5 * i;
        p.drawArc(QRectF(c.x() - rr, c.y() - rr, 2 * rr, 2 * rr), -50 * 16, 100 * 16);
    }
    Text(p, QRectF(52, header.top(), 200, header.height()), "NYM", Font(20, true, 2.5), pal::text,
         Qt::AlignLeft | Qt::AlignVCenter);
    Text(p, QRectF(108, header.top(), 200, header.height()), "CONTROL", Font(20, false, 2.5), pal::textDim,
         Qt::AlignLeft | Qt::AlignVCenter);
    p.setPen(QPen(pal::line, 1));
    p.drawLine(QPointF(228.5, header.top() + 16), QPointF(228.5, header.bottom() - 16));
    Text(p, QRectF(242, header.top(), 400, header.height()), "Studio monitor network", Font(12), pal::textFaint,
         Qt::AlignLeft | Qt::AlignVCenter);

    Region(p, kLayout[kLayoutMaster], "MASTER");
    Region(p, kLayout[kLayoutSpeakers], "SPEAKERS");
    Region(p, kLayout[kLayoutPresets], "PRESETS");
    Region(p, kLayout[kLayoutGlobal], "NETWORK SETTINGS");
    Region(p, kLayout[kLayoutBass], "BASS MANAGEMENT");
    Region(p, kLayout[kLayoutLinks], "EQ LINK GROUPS");
    Region(p, kLayout[kLayoutLocks], "LOCKS & RESET");
    Region(p, kLayout[kLayoutSpeakerTabs], "SPEAKER");

    static const char* const kPositions[] = {"L", "C", "R", "LLFE", "LFE", "RLFE", "LS", "CS", "RS"};
    for (int i = 0; i < 9; ++i) DrawSpeakerCell(p, kLayout[kLayoutCellL + i], kPositions[i]);

    DrawFaderScale(p);
    Well(p, R(kLayout[kLayoutLevelReadout]));

    // the preset pages and speaker tab pages sit in wells of their own
    Well(p, R(kLayout[kLayoutPresetPages]).adjusted(-2, -2, 2, 2), 6);
    Well(p, R(kLayout[kLayoutSpeakerTabPage]).adjusted(-2, -2, 2, 2), 6);

    // small row captions in the locks region
    const QRectF panelLocks = R(kLayout[kLayoutLocksPanel]);
    const QRectF presetLocks = R(kLayout[kLayoutLocksPresets]);
    const QRectF resets = R(kLayout[kLayoutResets]);
    Text(p, QRectF(964, panelLocks.top(), 60, panelLocks.height()), "PANEL", Font(10, true, 1), pal::textFaint,
         Qt::AlignLeft | Qt::AlignVCenter);
    Text(p, QRectF(964, presetLocks.top(), 60, presetLocks.height()), "PRESET", Font(10, true, 1), pal::textFaint,
         Qt::AlignLeft | Qt::AlignVCenter);
    p.setPen(QPen(pal::lineSoft, 1));
    const qreal sep = (presetLocks.bottom() + resets.top()) / 2 + 0.5;
    p.drawLine(QPointF(964, sep), QPointF(1372, sep));
}

// --- Pages and tabs ------------------------------------------------------------------

void DrawPage(QPainter& p, int w, int h, const QString& watermark) {
    p.fillRect(QRectF(0, 0, w, h), Vertical(QRectF(0, 0, w, h), QColor(0x17, 0x1a, 0x1e), QColor(0x14, 0x16, 0x1a)));
    p.setPen(QPen(pal::lineSoft, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    if (!watermark.isEmpty())
        Text(p, QRectF(0, h - 22, w - 10, 18), watermark, Font(10, true, 1.2), pal::textFaint,
             Qt::AlignRight | Qt::AlignVCenter);
}

void DrawEqPage(QPainter& p, int w, int h) {
    DrawPage(p, w, h, "");
    using namespace nym::skin;
    const LayoutRect page = kLayout[kLayoutSpeakerTabPage];
    const LayoutRect graph = kLayout[kLayoutEqGraph];
    const QRectF g(graph.left - page.left, graph.top - page.top, graph.Width(), graph.Height());
    Well(p, g, 4);
    // a faint grid: decades 20 Hz .. 20 kHz, 6 dB lines
    p.setPen(QPen(QColor(0x23, 0x28, 0x2e), 1));
    const double f0 = std::log10(20.0), f1 = std::log10(20000.0);
    for (double decade : {100.0, 1000.0, 10000.0}) {
        const qreal x = g.left() + (std::log10(decade) - f0) / (f1 - f0) * g.width();
        p.drawLine(QPointF(std::floor(x) + 0.5, g.top() + 2), QPointF(std::floor(x) + 0.5, g.bottom() - 2));
    }
    for (int i = 1; i < 6; ++i) {
        const qreal y = std::floor(g.top() + g.height() * i / 6) + 0.5;
        p.drawLine(QPointF(g.left() + 2, y), QPointF(g.right() - 2, y));
    }
}

// Tab button strip: a flat tab, the lower (selected) half with an accent underline.
void DrawTab(QPainter& p, int w, int h) {
    const QRectF top(0, 0, w, h), bottom(0, h, w, h);
    RoundedFill(p, top.adjusted(1, 1, -1, 0), 5, Vertical(top, QColor(0x24, 0x28, 0x2e), QColor(0x1e, 0x22, 0x27)),
                pal::lineSoft);
    RoundedFill(p, bottom.adjusted(1, 1, -1, 0), 5,
                Vertical(bottom, QColor(0x2c, 0x32, 0x39), QColor(0x25, 0x2a, 0x30)), pal::line);
    p.setPen(Qt::NoPen);
    p.setBrush(pal::accent);
    p.drawRoundedRect(QRectF(8, 2 * h - 4, w - 16, 3), 1.5, 1.5);
}

// --- Special pieces ----------------------------------------------------------------------

void DrawFaderTrack(QPainter& p, int w, int h) {
    const QRectF slot(w / 2.0 - 3, 10, 6, h - 20);
    RoundedFill(p, slot, 3, QColor(0x08, 0x09, 0x0b), QColor(0x2a, 0x2f, 0x36));
    // a dim accent glow inside the slot's lower half: the "level" feel
    QLinearGradient g(slot.topLeft(), slot.bottomLeft());
    g.setColorAt(0, QColor(pal::accent.red(), pal::accent.green(), pal::accent.blue(), 0));
    g.setColorAt(1, QColor(pal::accent.red(), pal::accent.green(), pal::accent.blue(), 70));
    RoundedFill(p, slot.adjusted(1.5, 1.5, -1.5, -1.5), 2, g, QColor());
}

void DrawFaderHandle(QPainter& p, int w, int h) {
    const QRectF r(1, 1, w - 2, h - 2);
    RoundedFill(p, r.translated(0, 1.5), 4, QColor(0, 0, 0, 140), QColor());
    RoundedFill(p, r, 4, Vertical(r, QColor(0x4a, 0x50, 0x59), QColor(0x2c, 0x31, 0x38)), QColor(0x5a, 0x61, 0x6b));
    // grip lines and the centre indicator
    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    for (int i = -2; i <= 2; ++i) {
        if (i == 0) continue;
        const qreal y = std::floor(h / 2.0 + i * 4) + 0.5;
        p.drawLine(QPointF(7, y), QPointF(w - 7, y));
    }
    p.setPen(QPen(pal::accent, 2));
    p.drawLine(QPointF(5, h / 2.0), QPointF(w - 5, h / 2.0));
}

void DrawSliderTrack(QPainter& p, int w, int h) {
    const QRectF slot(4, h / 2.0 - 2, w - 8, 4);
    RoundedFill(p, slot, 2, QColor(0x08, 0x09, 0x0b), QColor(0x2a, 0x2f, 0x36));
}

void DrawSliderHandle(QPainter& p, int w, int h) {
    const QRectF r(1, 1, w - 2, h - 2);
    RoundedFill(p, r, 3, Vertical(r, QColor(0x52, 0x59, 0x62), QColor(0x33, 0x38, 0x40)), QColor(0x62, 0x69, 0x73));
    p.setPen(QPen(pal::accent, 2));
    p.drawLine(QPointF(w / 2.0, 4), QPointF(w / 2.0, h - 4));
}

void DrawLock(QPainter& p, int w, int h) {
    for (int frame = 0; frame < 2; ++frame) {
        const QRectF r(0, frame * h, w, h);
        ButtonFace(p, r, frame ? Face::Pressed : Face::Normal, frame ? pal::solo : QColor());
        const QColor c = frame ? pal::solo : pal::textDim;
        const QPointF mid = r.center() + QPointF(0, frame ? 1 : 0);
        // body
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(mid.x() - 5, mid.y() - 1, 10, 8), 1.5, 1.5);
        // shackle: closed when locked (on), open otherwise
        p.setPen(QPen(c, 1.6));
        p.setBrush(Qt::NoBrush);
        QPainterPath s;
        if (frame) {
            s.moveTo(mid.x() - 3, mid.y() - 1);
            s.lineTo(mid.x() - 3, mid.y() - 4);
            s.arcTo(QRectF(mid.x() - 3, mid.y() - 7, 6, 6), 180, -180);
            s.lineTo(mid.x() + 3, mid.y() - 1);
        } else {
            s.moveTo(mid.x() - 3, mid.y() - 1);
            s.lineTo(mid.x() - 3, mid.y() - 4);
            s.arcTo(QRectF(mid.x() - 3, mid.y() - 7, 6, 6), 180, -180);
            s.lineTo(mid.x() + 3, mid.y() - 3);
        }
        p.drawPath(s);
    }
}

void DrawAboutButton(QPainter& p, int w, int h) {
    ButtonFace(p, QRectF(0, 0, w, h), Face::Normal);
    ButtonFace(p, QRectF(0, h, w, h), Face::Pressed, pal::accent);
    for (int frame = 0; frame < 2; ++frame) {
        const qreal y0 = frame * h + (frame ? 1 : 0);
        const QPointF c(16, y0 + h / 2.0);
        p.setPen(QPen(frame ? pal::accent : pal::textDim, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 7, 7);
        Text(p, QRectF(c.x() - 7, c.y() - 7.5, 14, 14), "i", Font(11, true), frame ? pal::accent : pal::textDim);
        Text(p, QRectF(28, y0, w - 34, h), "ABOUT", Font(11, true, 0.8), frame ? pal::accent.lighter(120) : pal::text,
             Qt::AlignLeft | Qt::AlignVCenter);
    }
}

// Page indicator (tag 56): two frames, 0 recall, 1 store.
void DrawPageIndicator(QPainter& p, int w, int h) {
    const char* const names[] = {"RECALL MODE", "STORE MODE"};
    const QColor colours[] = {pal::accent, pal::solo};
    for (int frame = 0; frame < 2; ++frame) {
        const QRectF r(0, frame * h, w, h);
        RoundedFill(p, r.adjusted(1, 2, -1, -2), (h - 4) / 2.0, QColor(0x12, 0x14, 0x17), pal::lineSoft);
        p.setPen(Qt::NoPen);
        p.setBrush(colours[frame]);
        p.drawEllipse(QPointF(r.left() + 12, r.center().y()), 3.5, 3.5);
        Text(p, r.adjusted(20, 0, -6, 0), names[frame], Font(10, true, 1), colours[frame],
             Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void DrawOverlay(QPainter& p, int w, int h) {
    // over a position's Mute and Solo while no speaker is there: a dimming veil
    RoundedFill(p, QRectF(0, 0, w, h).adjusted(1, 1, -1, -1), 5, QColor(0x10, 0x12, 0x15, 170), QColor());
    p.setPen(QPen(QColor(255, 255, 255, 14), 1));
    p.setClipRect(QRectF(2, 2, w - 4, h - 4));
    for (int x = -h; x < w; x += 6) p.drawLine(QPointF(x, h), QPointF(x + h, 0));
}

void DrawPanel(QPainter& p, int w, int h, const QString& title) {
    const QRectF r(0, 0, w, h);
    RoundedFill(p, r, 10, Vertical(r, QColor(0x24, 0x28, 0x2e), QColor(0x1b, 0x1e, 0x23)), QColor(0x3c, 0x43, 0x4c));
    p.setPen(QPen(QColor(255, 255, 255, 18), 1));
    p.drawLine(QPointF(10, 1.5), QPointF(w - 10, 1.5));
    if (!title.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(pal::accent);
        p.drawRoundedRect(QRectF(16, 14, 3, 12), 1.5, 1.5);
        Text(p, QRectF(26, 8, w - 40, 24), title, Font(11, true, 1.2), pal::textDim, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void DrawAbout(QPainter& p, int w, int h) {
    DrawPanel(p, w, h, "");
    // a large, quiet version of the logo in the left part
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(78, h / 2.0 - 18);
    p.setPen(Qt::NoPen);
    p.setBrush(pal::accent);
    p.drawEllipse(c, 10, 10);
    for (int i = 1; i <= 3; ++i) {
        p.setPen(QPen(QColor(pal::accent.red(), pal::accent.green(), pal::accent.blue(), 230 - 55 * i), 4,
                      Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        const qreal rr = 10 + 13 * i;
        p.drawArc(QRectF(c.x() - rr, c.y() - rr, 2 * rr, 2 * rr), -50 * 16, 100 * 16);
    }
    p.setPen(QPen(pal::lineSoft, 1));
    p.drawLine(QPointF(150.5, 28), QPointF(150.5, h - 28));
}

// A model picture: the cabinet in a three-quarter view (front and a darker
// side for depth), with the drivers, waveguide and ports of its kind.
struct CabinetShape {
    qreal width, height;   // front face, share of the bitmap
    int woofers;           // bass drivers
    bool sideBySide;       // woofers in a row (wide subwoofers)
    bool tweeter;          // a tweeter in a waveguide (monitors)
    bool midrange;         // a midrange dome (three-way mains)
    int ports;             // bass reflex slots under the drivers
};

void DrawCabinet(QPainter& p, int w, int h, const CabinetShape& shape) {
    p.setRenderHint(QPainter::Antialiasing);
    const qreal depth = w * 0.10;
    const qreal cw = w * shape.width - depth, ch = h * shape.height;
    const QRectF front((w - cw - depth) / 2, (h - ch + depth * 0.6) / 2, cw, ch - depth * 0.3);
    // floor shadow, then the side panel receding to the right
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(QRectF(front.left() - 2, front.bottom() - 4, cw + depth + 4, 10));
    QPolygonF side;
    side << front.topRight() << QPointF(front.right() + depth, front.top() - depth * 0.6)
         << QPointF(front.right() + depth, front.bottom() - depth * 0.6) << front.bottomRight();
    QLinearGradient sideFill(side.boundingRect().topLeft(), side.boundingRect().bottomLeft());
    sideFill.setColorAt(0, QColor(0x2a, 0x2e, 0x35));
    sideFill.setColorAt(1, QColor(0x1a, 0x1d, 0x22));
    p.setBrush(sideFill);
    p.setPen(QPen(QColor(0x45, 0x4c, 0x56), 1));
    p.drawPolygon(side);
    QPolygonF top;
    top << front.topLeft() << QPointF(front.left() + depth, front.top() - depth * 0.6)
        << QPointF(front.right() + depth, front.top() - depth * 0.6) << front.topRight();
    p.setBrush(QColor(0x44, 0x4a, 0x54));
    p.drawPolygon(top);
    RoundedFill(p, front, 4, Vertical(front, QColor(0x3a, 0x3f, 0x47), QColor(0x24, 0x28, 0x2e)), QColor(0x55, 0x5c, 0x66));

    auto woofer = [&](QPointF c, qreal r) {
        // frame ring, rubber surround, cone, dust cap
        p.setPen(QPen(QColor(0x5a, 0x61, 0x6b), 1));
        p.setBrush(QColor(0x1c, 0x1f, 0x24));
        p.drawEllipse(c, r, r);
        QRadialGradient surround(c, r * 0.92);
        surround.setColorAt(0.80, QColor(0x0e, 0x0f, 0x12));
        surround.setColorAt(0.90, QColor(0x34, 0x39, 0x40));
        surround.setColorAt(1.0, QColor(0x10, 0x12, 0x15));
        p.setPen(Qt::NoPen);
        p.setBrush(surround);
        p.drawEllipse(c, r * 0.92, r * 0.92);
        QRadialGradient cone(c - QPointF(r * 0.15, r * 0.15), r * 0.8);
        cone.setColorAt(0, QColor(0x2c, 0x31, 0x38));
        cone.setColorAt(1, QColor(0x12, 0x14, 0x17));
        p.setBrush(cone);
        p.drawEllipse(c, r * 0.76, r * 0.76);
        QRadialGradient cap(c - QPointF(r * 0.06, r * 0.08), r * 0.26);
        cap.setColorAt(0, QColor(0x5a, 0x61, 0x6b));
        cap.setColorAt(1, QColor(0x26, 0x2a, 0x30));
        p.setBrush(cap);
        p.drawEllipse(c, r * 0.24, r * 0.24);
    };
    auto dome = [&](QPointF c, qreal r, bool waveguide) {
        if (waveguide) {
            // a shallow horn: a rounded recess fading into the baffle
            QRadialGradient horn(c, r * 2.4);
            horn.setColorAt(0, QColor(0x12, 0x14, 0x17));
            horn.setColorAt(0.7, QColor(0x22, 0x26, 0x2c));
            horn.setColorAt(1, QColor(0x33, 0x38, 0x40, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(horn);
            p.drawRoundedRect(QRectF(c.x() - r * 2.6, c.y() - r * 2.0, r * 5.2, r * 4.0), r * 1.6, r * 1.6);
        }
        p.setPen(QPen(QColor(0x5a, 0x61, 0x6b), 1));
        p.setBrush(QColor(0x18, 0x1b, 0x1f));
        p.drawEllipse(c, r, r);
        QRadialGradient silk(c - QPointF(r * 0.3, r * 0.3), r);
        silk.setColorAt(0, QColor(0x9a, 0xa3, 0xae));
        silk.setColorAt(1, QColor(0x30, 0x35, 0x3c));
        p.setPen(Qt::NoPen);
        p.setBrush(silk);
        p.drawEllipse(c, r * 0.62, r * 0.62);
    };

    const qreal cx = front.center().x();
    qreal y = front.top() + 6;
    if (shape.tweeter) {
        const qreal r = cw * 0.085;
        dome(QPointF(cx, y + r * 2.2), r, true);
        y += r * 4.6;
    }
    if (shape.midrange) {
        const qreal r = cw * 0.14;
        woofer(QPointF(cx, y + r + 2), r);
        y += 2 * r + 6;
    }
    const qreal portSpace = shape.ports > 0 ? 16 : 6;
    if (shape.sideBySide) {
        const qreal r = std::min((cw - 18) / (2.0 * shape.woofers), (front.bottom() - y - portSpace) / 2);
        const qreal cy = y + (front.bottom() - portSpace - y) / 2;
        for (int i = 0; i < shape.woofers; ++i)
            woofer(QPointF(front.left() + cw * (2 * i + 1) / (2.0 * shape.woofers), cy), r);
    } else {
        const qreal space = (front.bottom() - portSpace - y) / shape.woofers;
        const qreal r = std::min(cw * 0.40, space / 2 - 3);
        for (int i = 0; i < shape.woofers; ++i) woofer(QPointF(cx, y + space * (i + 0.5)), r);
    }
    // reflex slots and the status lamp along the bottom edge
    const qreal slotWidth = cw * 0.26;
    for (int i = 0; i < shape.ports; ++i) {
        const qreal left = shape.ports == 1 ? cx - slotWidth / 2 : front.left() + cw * (i == 0 ? 0.14 : 0.60);
        RoundedFill(p, QRectF(left, front.bottom() - 12, slotWidth, 6), 3, QColor(0x0b, 0x0c, 0x0e), QColor(0x4a, 0x51, 0x5b));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(pal::good);
    p.drawEllipse(QPointF(front.right() - 7, front.bottom() - 6), 1.8, 1.8);
}

void DrawProgressFrame(QPainter& p, int w, int h) {
    Well(p, QRectF(0, 0, w, h), 5);
}

void DrawProgressFill(QPainter& p, int w, int h) {
    const QRectF r(2, 2, w - 4, h - 4);
    RoundedFill(p, r, 4, Vertical(r, pal::accent.lighter(115), pal::accent.darker(140)), QColor());
    p.setPen(QPen(QColor(255, 255, 255, 50), 1));
    p.drawLine(QPointF(6, 3.5), QPointF(w - 6, 3.5));
}

void DrawNetworkPicture(QPainter& p, int w, int h) {
    // the scan dialog's picture: a host and a chain of speakers on one line
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(pal::accent.darker(130), 2));
    const qreal y = h / 2.0;
    p.drawLine(QPointF(20, y), QPointF(w - 20, y));
    for (int i = 0; i < 5; ++i) {
        const QRectF box(24 + i * (w - 48) / 4.0 - 10, y - 14, 20, 28);
        RoundedFill(p, box, 3, Vertical(box, QColor(0x3a, 0x3f, 0x47), QColor(0x26, 0x2a, 0x30)), QColor(0x55, 0x5c, 0x66));
        p.setPen(Qt::NoPen);
        p.setBrush(i == 0 ? pal::accent : pal::textDim);
        p.drawEllipse(QPointF(box.center().x(), box.top() + 18), 5, 5);
    }
}

// --- The bitmap table -------------------------------------------------------------------------

struct Bitmap {
    int w, h;  // logical (1x) size of the whole image
    std::function<void(QPainter&, int, int)> draw;
};

std::map<int, Bitmap> Table() {
    using namespace nym::skin;
    std::map<int, Bitmap> t;
    auto strip = [&](int id, int w, int h, QString label, QColor lit, int pixels = 11) {
        t[id] = {w, 2 * h, [=](QPainter& p, int, int) { Strip(p, w, h, label, lit, pixels); }};
    };
    t[511] = {kWindowWidth, kWindowHeight, DrawBackground};
    const LayoutRect pages = kLayout[kLayoutPresetPages];
    const char* const pageNames[] = {"RECALL", "STORE", "", "", "", ""};
    for (int i = 0; i < 6; ++i) {
        const QString name = pageNames[i];
        t[500 + i] = {pages.Width(), pages.Height(), [=](QPainter& p, int w, int h) { DrawPage(p, w, h, name); }};
    }
    const LayoutRect tab = kLayout[kLayoutSpeakerTabPage];
    t[506] = {tab.Width(), tab.Height(), [](QPainter& p, int w, int h) { DrawPage(p, w, h, "SETUP"); }};
    t[507] = {tab.Width(), tab.Height(), DrawEqPage};
    t[508] = {tab.Width(), tab.Height(), [](QPainter& p, int w, int h) { DrawPage(p, w, h, "FIRMWARE"); }};
    t[509] = {tab.Width(), tab.Height(), [](QPainter& p, int w, int h) { DrawPage(p, w, h, "LOG"); }};
    const LayoutRect speakers = kLayout[kLayoutSpeakers];
    t[512] = {speakers.Width() - 24, speakers.Height() - kRegionTitleHeight - 12,
              [](QPainter& p, int w, int h) { DrawPage(p, w, h, ""); }};

    strip(100, 94, 24, "OVERVIEW", pal::accent, 10);
    strip(101, 64, 24, "", pal::accent);
    // Drawings of two-frame strips get the height of one frame.
    auto frames = [&](int id, int w, int h, void (*draw)(QPainter&, int, int)) {
        t[id] = {w, 2 * h, [=](QPainter& p, int, int) { draw(p, w, h); }};
    };
    for (int id = 102; id <= 107; ++id) frames(id, 54, 26, DrawTab);
    for (int id = 108; id <= 111; ++id) frames(id, 120, 28, DrawTab);
    strip(112, 96, 28, "RECALL", pal::accent);
    strip(113, 96, 28, "STORE", pal::solo);
    strip(120, 96, 26, "FACTORY", pal::accent);
    strip(121, 96, 26, "USER", pal::accent);
    strip(122, 100, 30, "PROCEED", pal::solo);
    strip(123, 100, 30, "CANCEL", QColor());
    strip(124, 100, 30, "OK", pal::accent);
    frames(125, 22, 24, DrawLock);
    frames(130, 78, 28, DrawAboutButton);

    // text button backgrounds: text is drawn by the widget
    strip(201, 64, 36, "", pal::accent);   // two-line small: level sources, all-mute, clear solos
    strip(202, 68, 28, "", pal::accent);   // one line, position buttons' size
    strip(203, 96, 28, "", pal::accent);   // one line, wide
    strip(204, 96, 40, "", pal::accent);   // two lines, wide: link group buttons
    t[205] = {68, 28, DrawOverlay};
    strip(206, 68, 28, "", pal::mute);
    strip(207, 68, 28, "", pal::solo);

    frames(250, 120, 22, DrawPageIndicator);
    t[251] = {300, 80, DrawNetworkPicture};
    t[252] = {kLayout[kLayoutConfirm].Width(), kLayout[kLayoutConfirm].Height(),
              [](QPainter& p, int w, int h) { DrawPanel(p, w, h, "STORE PRESET"); }};
    t[253] = {kLayout[kLayoutComDialog].Width(), kLayout[kLayoutComDialog].Height(),
              [](QPainter& p, int w, int h) { DrawPanel(p, w, h, "CONNECTION"); }};
    t[254] = {200, 30, DrawProgressFrame};
    t[255] = {200, 30, DrawProgressFill};

    strip(300, 76, 28, "STORE VOL", pal::accent, 10);
    strip(301, 76, 28, "FRONT LOCK", pal::solo, 10);
    strip(302, 76, 28, "RESET EQ", pal::mute, 10);
    strip(303, 76, 28, "FULL RESET", pal::mute, 10);
    strip(304, 96, 30, "RECALL", pal::accent);
    strip(305, 96, 30, "STORE", pal::solo);
    strip(306, 76, 28, "RESET", pal::mute, 10);
    strip(307, 110, 30, "", pal::accent);  // the scan dialog's text buttons

    t[404] = {120, 16, DrawSliderTrack};
    t[405] = {12, 16, DrawSliderHandle};
    t[510] = {kLayout[kLayoutFader].Width(), kLayout[kLayoutFader].Height(), DrawFaderTrack};
    t[600] = {44, 24, DrawFaderHandle};

    // 550 NYM6, 551 a generic two-way, 552 NYM15, 553 NYM20 and NYM25, 554 NYM12,
    // 555 Keel1, 556 Keel2, 557 Keel 12, 558 Keel 24.
    const CabinetShape shapes[9] = {
        {0.52, 0.62, 1, false, true, false, 1},  {0.60, 0.76, 1, false, true, false, 1},
        {0.66, 0.86, 1, false, true, false, 2},  {0.80, 0.96, 2, false, true, true, 2},
        {0.62, 0.80, 1, false, true, false, 1},  {0.70, 0.52, 1, false, false, false, 1},
        {0.90, 0.50, 2, true, false, false, 2},  {0.82, 0.64, 1, false, false, false, 2},
        {0.92, 0.60, 2, true, false, false, 2},
    };
    for (int i = 0; i < 9; ++i) {
        const CabinetShape shape = shapes[i];
        t[550 + i] = {110, 150, [=](QPainter& p, int w, int h) { DrawCabinet(p, w, h, shape); }};
    }
    t[900] = {kLayout[kLayoutAboutView].Width(), kLayout[kLayoutAboutView].Height(), DrawAbout};
    return t;
}

bool Render(const Bitmap& b, int scale, const QString& path) {
    QImage image(b.w * scale, b.h * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(scale, scale);
        b.draw(p, b.w, b.h);
    }
    return skin_png::SavePng(image, path);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: skin_generator OUTDIR\n");
        return 2;
    }
    if (!QFontDatabase::families().contains(kFamily))
        std::fprintf(stderr, "skin_generator: warning: font family \"%s\" is not installed (fonts-liberation2)\n",
                     kFamily);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) return 1;
    const std::map<int, Bitmap> table = Table();
    for (int id : nym::skin::kBitmapIds) {
        const auto it = table.find(id);
        if (it == table.end()) {
            std::fprintf(stderr, "skin_generator: no drawing for bitmap %d\n", id);
            return 1;
        }
        const QString base = out.filePath(QString("bmp%1").arg(id));
        if (!Render(it->second, 1, base + ".png") || !Render(it->second, 2, base + "@2x.png")) {
            std::fprintf(stderr, "skin_generator: cannot write %s\n", qPrintable(base));
            return 1;
        }
    }
    return 0;
}
