#pragma once
// The main panel's views and the helpers its files share; only the panel's
// own files include this.
#include <array>
#include <cmath>
#include <functional>

#include <QColor>
#include <QRect>
#include <QString>

#include "panel/ctrl_set.h"
#include "skin/skin_layout.h"
#include "widgets/toolkit/control.h"

namespace nym {

class NetworkOverview;
class CQMXSoftwareDlg;
namespace toolkit {
class CKickButton;
class CMovieBitmap;
class COnOffButton;
class CSlider;
}  // namespace toolkit

namespace panel_detail {

inline constexpr float kMinDb = -100.0F;
inline constexpr float kMaxDb = 12.0F;
inline constexpr int kRecallPage = 0;
inline constexpr int kStorePage = 1;
inline constexpr int32_t kFirstUserBank2 = 9;  // preset numbers 1..8 Bank 1, 9..15 Bank 2
inline constexpr int32_t kFirstFactory = 16;   // 16..32 the factory categories

// The header's status line; with a file notice it moves up and the notice
// takes its own line beneath, so that neither text cuts off the other.
inline constexpr QRect kStatusLine{430, 12, 860, 28};
inline constexpr QRect kStatusLineAboveNotice{430, 3, 860, 22};
inline constexpr QRect kNoticeLine{430, 26, 860, 20};

inline QRect Region(int index) {
    const skin::LayoutRect r = skin::kLayout[index];
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// Cell `i` of a row of `count` cells across `area`, `gap` pixels apart.
inline QRect RowCell(const QRect& area, int count, int i, int gap, int height = -1) {
    const double width = (area.width() - gap * (count - 1)) / static_cast<double>(count);
    const int left = area.left() + static_cast<int>(std::lround(i * (width + gap)));
    const int right = area.left() + static_cast<int>(std::lround(i * (width + gap) + width));
    return QRect(left, area.top(), right - left, height < 0 ? area.height() : height);
}

// The strip of speaker buttons: in the speaker region's title strip, right of its title.
inline QRect SpeakerButtonStrip() {
    const QRect area = Region(skin::kLayoutSpeakerTabs);
    return QRect(area.left() + 120, area.top() + 3, area.width() - 132, 22);
}

inline QString Text(const char* latin1) { return QString::fromLatin1(latin1); }
inline QColor Colour(QRgb rgb) { return QColor::fromRgba(rgb); }

// Hears the presses of the panel's own untagged buttons.
struct PressListener : toolkit::CControlListener {
    std::function<void(toolkit::CControl*)> pressed;
    void valueChanged(toolkit::CControl* c) override {
        if (c->getValue() > 0.5F && pressed) pressed(c);
    }
};

}  // namespace panel_detail

struct CQMXNymSoftCtrlSet::Views {
    toolkit::CViewContainer* root = nullptr;
    toolkit::CSlider* fader = nullptr;
    toolkit::CTextEdit* readout = nullptr;
    std::array<COnOffTextButton*, 4> levelSources{};
    std::array<toolkit::CTextLabel*, 9> models{};
    toolkit::COnOffButton* overviewButton = nullptr;
    std::array<COnOffTextButton*, 8> speakerButtons{};
    toolkit::CMovieBitmap* pageIndicator = nullptr;
    toolkit::CKickButton* recall = nullptr;
    toolkit::CKickButton* store = nullptr;
    toolkit::CTextEdit* selectedName = nullptr;
    toolkit::CTextEdit* storeName = nullptr;
    toolkit::CTextEdit* typedName = nullptr;
    toolkit::COnOffButton* recallPageButton = nullptr;
    toolkit::COnOffButton* storePageButton = nullptr;
    toolkit::COnOffButton* factory = nullptr;
    toolkit::COnOffButton* user = nullptr;
    CQMXListMenu* categories = nullptr;
    CQMXListMenu* presetList = nullptr;
    toolkit::CTabView* presetPages = nullptr;
    toolkit::CViewContainer* overwrite = nullptr;
    toolkit::CViewContainer* locked = nullptr;
    std::array<COnOffTextButton*, 18> linkButtons{};  // index 1..17
    CKickTextButton* online = nullptr;
    toolkit::CTextLabel* status = nullptr;
    toolkit::CTextLabel* fileNotice = nullptr;  // the line under the status line, while there is a file notice
    CQMXCTabView* speakerTabs = nullptr;
    NetworkOverview* overview = nullptr;
    std::array<CKickTextButton*, 2> speakerPagers{};  // previous, next page of speaker buttons
    panel_detail::PressListener pagerListener;
    CQMXComPortDlg* comPort = nullptr;
    CQMXSoftwareDlg* software = nullptr;
};

}  // namespace nym
