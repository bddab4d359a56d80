/*
 * Builds and runs the parameter editor. A private constructor makes the caption label, and each
 * public constructor fixes the mode, then calls buildMode to create the child controls and derive
 * to compute everything from n = 0. Every change funnels through setNormalizedValue into derive: a
 * slider drag, a chosen menu entry or a typed number becomes a normalised n, and derive stores the
 * real value and the index and pushes them to the slider or menu and the field. The box listens to
 * its own children and tells its owner afterwards. The mode depends only on the entry count, so
 * setEntries can switch it after construction.
 */
#include "widgets/param_box.h"

#include "widgets/param_box_values.h"
#include "widgets/toolkit/fonts.h"
#include "widgets/toolkit/option_menu.h"
#include "widgets/toolkit/palette.h"
#include "widgets/toolkit/slider.h"
#include "widgets/toolkit/text_edit.h"
#include "widgets/toolkit/text_label.h"

#include <algorithm>

#include <QFontMetrics>

namespace nym {

namespace {
constexpr int kGap = 4;
// The field's font starts at 12 points and shrinks to no less than 9 when the value text is too
// wide.
constexpr int kFieldPoints = 12;
constexpr int kFieldMinPoints = 9;
}  // namespace

CQMXParamBox::CQMXParamBox(QWidget* parent, const QRect& rect, int tag, const QString& caption,
                           toolkit::CControlListener* owner)
    : CViewContainer(parent, rect), tag_(tag), caption_(caption), owner_(owner) {
    // The label is created with an empty rectangle; layoutChildren places it.
    label_ = new toolkit::CTextLabel(this, QRect(), caption);
    label_->setFont(toolkit::Font("Arial", 11, true));
    label_->setFontColor(QColor(toolkit::palette::kTextSecondary));
}

CQMXParamBox::CQMXParamBox(QWidget* parent, const QRect& rect, int tag, const QString& caption,
                           toolkit::CControlListener* owner, double min, double max, const QString& unit,
                           const QPixmap* sliderHandle, const QPixmap* sliderTrack)
    : CQMXParamBox(parent, rect, tag, caption, owner) {
    // The pixmaps are stored before buildMode, which hands them to the slider it creates.
    sliderHandle_ = sliderHandle;
    sliderTrack_ = sliderTrack;
    min_ = min;
    max_ = max;
    // A single entry holds the unit and keeps isListMode false.
    entries_ = QStringList{unit};
    buildMode();
    derive(0.0);
}

CQMXParamBox::CQMXParamBox(QWidget* parent, const QRect& rect, int tag, const QString& caption,
                           toolkit::CControlListener* owner, const QStringList& entries)
    : CQMXParamBox(parent, rect, tag, caption, owner) {
    entries_ = entries;
    // Four entries give max 3; with one entry or none the box stays a number box on its 0..1
    // range.
    if (isListMode()) max_ = static_cast<double>(entries_.size() - 1);
    buildMode();
    derive(0.0);
}

void CQMXParamBox::buildMode() {
    const bool list = isListMode();
    // The menu is made on first need and afterwards only hidden or shown, never deleted.
    if (list && menu_ == nullptr) {
        menu_ = new toolkit::COptionMenu(this, QRect(), this, tag_);
        menu_->setFont(toolkit::Font("Arial", 12));
        menu_->setAccessibleName(caption_);
    }
    // The field and the slider are always made together, so checking the slider alone covers both;
    // later code relies on the field existing whenever the slider does.
    if (!list && slider_ == nullptr) {
        // The field's tag is -1 and it starts out showing "Value"; valueChanged tells the children
        // apart by pointer, not by tag.
        field_ = new toolkit::CTextEdit(this, QRect(), this, -1, QStringLiteral("Value"));
        field_->setFont(toolkit::Font("Arial", kFieldPoints));
        field_->setHoriAlign(Qt::AlignRight);
        field_->setAccessibleName(caption_);
        slider_ = new toolkit::CSlider(this, QRect(), this, tag_, sliderHandle_, sliderTrack_);
        slider_->setAccessibleName(caption_);
    }
    // After a mode switch only the current mode's controls stay visible.
    if (menu_ != nullptr) {
        menu_->setVisible(list);
        if (list) menu_->setEntries(entries_);
    }
    if (slider_ != nullptr) {
        slider_->setVisible(!list);
        field_->setVisible(!list);
    }
    layoutChildren();
}

void CQMXParamBox::resizeEvent(QResizeEvent* /*event*/) {
    layoutChildren();
}

void CQMXParamBox::setFieldWidth(int pixels) {
    fieldWidth_ = pixels;
    layoutChildren();
}

void CQMXParamBox::layoutChildren() {
    // Caption above; the value's text at the right of the caption row, taking
    // the room the caption leaves (half to three quarters of the row); the
    // slider or the menu across the lower row.
    const int top = height() / 2;
    const int caption = QFontMetrics(label_->font()).horizontalAdvance(caption_) + 1;
    // With no fixed width, the field takes what the caption leaves, kept between half and three
    // quarters of the row. At width 200 and a caption of 60, 200 - 60 - 4 = 136 stays as it is; a
    // caption of 20 gives 176, which is clamped to 150.
    const int field = fieldWidth_ > 0 ? std::min(fieldWidth_, width())
                                      : std::clamp(width() - caption - kGap, width() / 2, width() * 3 / 4);
    // List mode has no visible field, so the caption takes the whole row.
    if (isListMode()) {
        label_->setGeometry(0, 0, width(), top);
    } else {
        label_->setGeometry(0, 0, width() - field - kGap, top);
    }
    if (field_ != nullptr) {
        field_->setGeometry(width() - field, 1, field, top - 2);
        // The text is shown again because its font size depends on the field's new width.
        showText(field_->getText());
    }
    if (slider_ != nullptr) slider_->setGeometry(0, top, width(), height() - top);
    if (menu_ != nullptr) menu_->setGeometry(0, top, width(), height() - top);
}

void CQMXParamBox::derive(double n) {
    n_ = std::clamp(n, 0.0, 1.0);
    if (isListMode()) {
        const int count = static_cast<int>(entries_.size());
        // In list mode the menu already exists, because buildMode made it before any derive call.
        integer_ = param_box::indexForNormalized(n_, count);
        real_ = integer_;
        menu_->setValue(static_cast<float>(integer_));
        return;
    }
    // A custom value function replaces the linear min-to-max mapping.
    real_ = value_ ? value_(n_) : param_box::realForNormalized(n_, min_, max_);
    integer_ = param_box::truncateMended(real_, min_, max_);
    slider_->setValue(static_cast<float>(n_));
    // Until a value has been set from outside, the field keeps showing "Value".
    if (shown_) showText(getText());
}

void CQMXParamBox::showText(const QString& text) {
    // A value wider than its field, such as "180.0 deg" in a narrow box, is
    // shown in a smaller size rather than cut.
    const int room = field_->width() - 14;  // the field's frame and text margins
    int points = kFieldPoints;
    // The size steps down one point at a time while the text is wider than the room. A 60-pixel
    // field leaves 46 pixels; at 9 points the text is shown even if it still does not fit.
    while (points > kFieldMinPoints && QFontMetrics(toolkit::Font("Arial", points)).horizontalAdvance(text) > room)
        --points;
    // The toolkit sizes fonts in pixels: a point size reads as -1 and never matches.
    if (field_->font().pixelSize() != toolkit::FontPixelSize(points)) field_->setFont(toolkit::Font("Arial", points));
    field_->setText(text);
}

QString CQMXParamBox::getText() const {
    // An index outside the entries gives empty text.
    if (isListMode()) return entries_.value(integer_);
    if (text_) return text_(n_);
    const QString unit = entries_.value(0);
    if (!format_.isEmpty()) return param_box::formatValue(format_, real_, unit);
    // A custom value has no unit of its own unless the format names it.
    return value_ ? param_box::formatValue(QStringLiteral("%3.1f"), real_, unit)
                  : param_box::formatValue(QStringLiteral("%3.1f %s"), real_, unit);
}

void CQMXParamBox::setNormalizedValue(double n) {
    shown_ = true;
    derive(n);
}

void CQMXParamBox::setRealValue(double value) {
    if (isListMode()) {
        // In list mode the real value is taken as an index.
        setNormalizedValue(param_box::normalizedForRealIndex(value, static_cast<int>(entries_.size())));
    } else {
        setNormalizedValue(inverse_ ? inverse_(value) : param_box::normalizedForReal(value, min_, max_));
    }
}

void CQMXParamBox::setIndex(int index) {
    if (isListMode()) {
        setNormalizedValue(param_box::normalizedForIndex(index, static_cast<int>(entries_.size())));
    } else {
        // In number mode the index is set as a real value.
        setRealValue(index);
    }
}

void CQMXParamBox::setRange(double min, double max) {
    min_ = min;
    max_ = max;
    // Because n is kept, the real value moves with the range: n = 0.5 on 0..10 gives 5, and after
    // setRange(0, 20) it gives 10.
    derive(n_);
}

void CQMXParamBox::setEntries(const QStringList& entries) {
    entries_ = entries;
    if (isListMode()) max_ = static_cast<double>(entries_.size() - 1);
    buildMode();
    derive(n_);
}

void CQMXParamBox::setFormat(const QString& format) {
    format_ = format;
    derive(n_);
}

void CQMXParamBox::setUnit(const QString& unit) {
    if (isListMode()) return;
    entries_ = QStringList{unit};
    derive(n_);
}

void CQMXParamBox::setTextFunction(TextFunction function) {
    text_ = std::move(function);
    derive(n_);
}

void CQMXParamBox::setValueFunction(ValueFunction function) {
    value_ = std::move(function);
    derive(n_);
}

void CQMXParamBox::setInverseFunction(InverseFunction function) {
    // The inverse and the parser only affect later input, so nothing is derived again here.
    inverse_ = std::move(function);
}

void CQMXParamBox::setParserFunction(ParserFunction function) {
    parser_ = std::move(function);
}

void CQMXParamBox::setActive(bool active) {
    // Setting the same state again returns early and skips setEnabled.
    if (active == active_) return;
    active_ = active;
    setEnabled(active);
}

toolkit::CControl* CQMXParamBox::getLinkedControl() const {
    if (isListMode()) return menu_;
    return slider_;
}

bool CQMXParamBox::isListOpen() const {
    return isListMode() && menu_->isListOpen();
}

void CQMXParamBox::valueChanged(toolkit::CControl* control) {
    if (control == slider_) {
        // The slider's value is n itself. The menu's value is an index, which setIndex turns into
        // an n that lands safely inside that index's interval.
        setNormalizedValue(slider_->getValue());
        tellOwner(slider_);
    } else if (control == menu_) {
        setIndex(static_cast<int>(menu_->getValue()));
        tellOwner(menu_);
    } else if (control == field_) {
        // The field's own report is not passed on; typed tells the owner in the slider's name.
        typed();
    }
}

void CQMXParamBox::typed() {
    const QString text = field_->getText();
    const std::optional<double> number = parser_ ? parser_(text) : param_box::parseNumber(text);
    if (!number) {
        // Unreadable: the field shows the current value again.
        showText(shown_ ? getText() : QStringLiteral("Value"));
        return;
    }
    // The bounds are ordered first because std::clamp needs low <= high; that way a reversed range
    // such as min 10 and max 0 works too.
    const double value = std::clamp(*number, std::min(min_, max_), std::max(min_, max_));
    // On a 0..10 range, typing "15 Hz" parses as 15, is clamped to 10 and sets n = 1.
    setNormalizedValue(inverse_ ? inverse_(value) : param_box::normalizedForReal(value, min_, max_));
    // The owner is told in the slider's name, so it sees the same control as it does after a drag.
    tellOwner(slider_);
}

void CQMXParamBox::tellOwner(toolkit::CControl* control) {
    if (owner_ != nullptr) owner_->valueChanged(control);
}

}  // namespace nym
