// What the controller shows on the panel: values, enabled states and texts by
// tag, and the level read-out's text.
#include <algorithm>

#include <QRegularExpression>

#include "controller/panel_controls.h"
#include "model/panel_tags.h"
#include "panel/ctrl_set_views.h"
#include "tabs/speaker_tab.h"
#include "widgets/kick_text_button.h"
#include "widgets/on_off_text_button.h"
#include "widgets/param_box.h"
#include "widgets/toolkit/slider.h"
#include "widgets/toolkit/text_edit.h"

namespace nym {
using namespace panel_detail;
using toolkit::CControl;

QString CQMXNymSoftCtrlSet::levelText(float position) {
    return QString::asprintf("%2.1f dB", static_cast<double>(kMinDb + (kMaxDb - kMinDb) * position));
}

bool CQMXNymSoftCtrlSet::positionOfLevelText(const QString& text, float& position) {
    static const QRegularExpression number(QStringLiteral("^\\s*([-+\u2212]?\\s*\\d+(?:[.,]\\d*)?)\\s*(?:db)?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch()) return false;
    QString digits = m.captured(1);
    digits.replace(QChar(0x2212), QLatin1Char('-')).replace(QLatin1Char(','), QLatin1Char('.')).remove(QLatin1Char(' '));
    bool ok = false;
    const double db = std::clamp(digits.toDouble(&ok), static_cast<double>(kMinDb), static_cast<double>(kMaxDb));
    if (!ok) return false;
    position = static_cast<float>((db - kMinDb) / (kMaxDb - kMinDb));
    return true;
}

void CQMXNymSoftCtrlSet::displayUpdate(int32_t t, float value) {
    if (t == tag::kFader) {
        views_->fader->setValue(value);
        if (!openBox_) views_->readout->setText(levelText(views_->fader->getValue()));
        return;
    }
    if (t == tag::kLevelSource) {
        for (int i = 0; i < 4; ++i) views_->levelSources[static_cast<std::size_t>(i)]->setValue(i == static_cast<int>(value) ? 1.0F : 0.0F);
        return;
    }
    if (t == tag::kUnits) {
        const auto units = static_cast<int32_t>(value);
        if (units != units_) {
            units_ = units;
            for (SpeakerTab* tab : tabs_)
                if (tab != nullptr) tab->setInches(units == 1);
        }
        if (auto* box = dynamic_cast<CQMXParamBox*>(view(tag::kUnits))) box->setIndex(units);
        return;
    }
    if (t == tag::kComPort) {
        refreshStatus();
        return;
    }
    if (auto* box = dynamic_cast<CQMXParamBox*>(view(t))) {
        box->setIndex(static_cast<int>(value));
        return;
    }
    if (CControl* c = control(t)) {
        c->setValue(value);
        c->invalid();
    }
    // A mute or solo changed: the overview shows them.
    if (const PanelControl* row = PanelControlOf(t); row && row->controller == ControllerAction::kMuteSolo) overviewDirty_ = true;
}

void CQMXNymSoftCtrlSet::setControlEnabled(int32_t t, bool enabled) {
    // The read-out is the fader's other way in: it takes entries exactly when the fader does.
    if (t == tag::kFader) views_->readout->setMouseEnabled(enabled);
    if (auto* box = dynamic_cast<CQMXParamBox*>(view(t)))
        box->setActive(enabled);
    else if (CControl* c = control(t))
        c->setMouseEnabled(enabled);
}

void CQMXNymSoftCtrlSet::setControlText(int32_t t, const QString& text) {
    if (auto* edit = dynamic_cast<toolkit::CTextEdit*>(view(t))) edit->setText(text);
}

QString CQMXNymSoftCtrlSet::controlText(int32_t t) const {
    if (const auto* edit = dynamic_cast<const toolkit::CTextEdit*>(view(t))) return edit->getText();
    return QString();
}

void CQMXNymSoftCtrlSet::setButtonLines(int32_t t, const QString& first, const QString& second) {
    if (auto* b = dynamic_cast<CKickTextButton*>(view(t))) b->setTexts(first, second);
}

}  // namespace nym
