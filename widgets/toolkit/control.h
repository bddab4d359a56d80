#pragma once
// The toolkit's control: a numeric tag, a value and a listener, on top of a Qt
// widget. Every control class derives from its Qt class and from CControl; Qt
// keeps input, focus and accessibility, CControl carries the toolkit concepts.
#include <QWidget>

namespace nym::toolkit {

class CControl;

// Hears every change a user makes to a control: by mouse, keyboard or through
// accessibility. Values set by the program are not reported.
class CControlListener {
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
};

// Sets `view`'s accessible description to "tag N" (none for a negative tag),
// which is how screen readers and GUI test tools tell controls apart.
void setTagDescription(QWidget* view, int tag);

class CControl {
public:
    // `self` is the Qt widget this control is (the derived object itself).
    CControl(QWidget* self, CControlListener* listener, int tag);
    virtual ~CControl() = default;
    CControl(const CControl&) = delete;
    CControl& operator=(const CControl&) = delete;

    QWidget* widget() const { return self_; }

    int getTag() const { return tag_; }
    // Also sets the accessible description "tag N".
    void setTag(int tag);

    CControlListener* getListener() const { return listener_; }
    void setListener(CControlListener* listener) { listener_ = listener; }

    // The value, within min..max (0..1 unless the control counts entries).
    float getValue() const { return value_; }
    // Clamps to min..max and shows the value; the listener is not told.
    void setValue(float value);
    float getMin() const { return min_; }
    float getMax() const { return max_; }
    void setMin(float min);
    void setMax(float max);
    // The value mapped to 0..1 over min..max (0 when min equals max).
    float getValueNormalized() const;

    // A control that takes no mouse input is disabled, so that accessibility
    // reports it as insensitive and it draws its disabled look.
    void setMouseEnabled(bool enabled) { self_->setEnabled(enabled); }
    bool getMouseEnabled() const { return self_->isEnabled(); }

    // Redraws the control.
    void invalid() { self_->update(); }

protected:
    // A user's change: takes `value` (clamped) and tells the listener.
    void changeByUser(float value);
    // Mirrors the value into the Qt state; runs with showingValue() true so
    // that the Qt signals this causes are not taken for a user's change.
    virtual void showValue() {}
    bool showingValue() const { return showing_; }

private:
    void show();

    QWidget* self_;
    CControlListener* listener_;
    int tag_ = -1;
    float value_ = 0.0F;
    float min_ = 0.0F;
    float max_ = 1.0F;
    bool showing_ = false;
};

}  // namespace nym::toolkit
