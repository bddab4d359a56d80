#pragma once
// The common editor of one parameter: a caption over either a number (a text
// field and a horizontal slider) or a list of entries (a drop-down menu). It
// holds a normalised value n in 0..1 and derives the real value, the whole
// number and the text from it. Every change the user makes (drag, typed
// number, chosen entry) goes to the owner listener with the slider or menu,
// whose tag is the box's tag.
#include "widgets/toolkit/control.h"
#include "widgets/toolkit/view_container.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace nym {

namespace toolkit {
class COptionMenu;
class CSlider;
class CTextEdit;
class CTextLabel;
}  // namespace toolkit

class CQMXParamBox : public toolkit::CViewContainer, public toolkit::CControlListener {
    Q_OBJECT
public:
    // Custom mappings, for a scale the range alone does not give (a frequency grid).
    using TextFunction = std::function<QString(double normalized)>;
    using ValueFunction = std::function<double(double normalized)>;
    using InverseFunction = std::function<double(double value)>;
    using ParserFunction = std::function<std::optional<double>(const QString& text)>;

    // Number mode: a value from `min` to `max` with `unit`. The slider is drawn
    // from `sliderHandle` over `sliderTrack` (either may be null).
    CQMXParamBox(QWidget* parent, const QRect& rect, int tag, const QString& caption,
                 toolkit::CControlListener* owner, double min, double max, const QString& unit,
                 const QPixmap* sliderHandle = nullptr, const QPixmap* sliderTrack = nullptr);
    // List mode: one of `entries`. A single entry is a unit, and the box is a number box.
    CQMXParamBox(QWidget* parent, const QRect& rect, int tag, const QString& caption,
                 toolkit::CControlListener* owner, const QStringList& entries);

    int getTag() const { return tag_; }
    const QString& getCaption() const { return caption_; }
    bool isListMode() const { return entries_.size() > 1; }

    void setNormalizedValue(double n);
    void setRealValue(double value);
    void setIndex(int index);
    // Keeps n and derives the value again.
    void setRange(double min, double max);
    // Sets the entries; in list mode the menu is rebuilt with max = N - 1.
    void setEntries(const QStringList& entries);
    void setFormat(const QString& format);
    void setUnit(const QString& unit);
    // A value field of this width (number mode), so that boxes one under the
    // other line their values up; 0 sizes it from the caption.
    void setFieldWidth(int pixels);

    double getNormalizedValue() const { return n_; }
    int getIndex() const { return integer_; }
    double getValue() const { return real_; }
    double getMin() const { return min_; }
    double getMax() const { return max_; }
    // The text the box shows for its value.
    QString getText() const;

    void setTextFunction(TextFunction function);
    void setValueFunction(ValueFunction function);
    void setInverseFunction(InverseFunction function);
    void setParserFunction(ParserFunction function);

    // An inactive box takes no mouse input and is drawn dimmed.
    void setActive(bool active);
    bool isActive() const { return active_; }

    // The control that carries the value: the slider, or the menu in list mode.
    toolkit::CControl* getLinkedControl() const;
    // True while the menu's list is open.
    bool isListOpen() const;

    toolkit::CSlider* slider() const { return slider_; }
    toolkit::CTextEdit* field() const { return field_; }
    toolkit::COptionMenu* menu() const { return menu_; }

    void valueChanged(toolkit::CControl* control) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CQMXParamBox(QWidget* parent, const QRect& rect, int tag, const QString& caption,
                 toolkit::CControlListener* owner);
    void buildMode();
    void layoutChildren();
    void showText(const QString& text);
    // Derives the real value, the whole number and the text from n, and shows them.
    void derive(double n);
    void typed();
    void tellOwner(toolkit::CControl* control);

    int tag_;
    QString caption_;
    toolkit::CControlListener* owner_;
    const QPixmap* sliderHandle_ = nullptr;
    const QPixmap* sliderTrack_ = nullptr;
    double min_ = 0.0;
    double max_ = 1.0;
    QStringList entries_;
    QString format_;
    double n_ = 0.0;
    double real_ = 0.0;
    int integer_ = 0;
    bool active_ = true;
    int fieldWidth_ = 0;  // 0: from the caption
    bool shown_ = false;  // false until a value is set: the field says "Value"
    TextFunction text_;
    ValueFunction value_;
    InverseFunction inverse_;
    ParserFunction parser_;

    toolkit::CTextLabel* label_ = nullptr;
    toolkit::CTextEdit* field_ = nullptr;
    toolkit::CSlider* slider_ = nullptr;
    toolkit::COptionMenu* menu_ = nullptr;
};

}  // namespace nym
