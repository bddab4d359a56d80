/*
 * Presents each progress view to accessibility as a progress bar that also offers a value
 * interface in percent, from 0 to 100 in steps of 1. The name is either the creator's accessible
 * name or the view's message. The value text is the view's own percentage string, and the numeric
 * value is read fresh from the view on each query. The factory serves only the view's class, and
 * the install function registers it with Qt once, through a function-local static.
 */
#include "widgets/progress_bar_accessible.h"

#include "widgets/progress_bar_view.h"

#include <QAccessibleWidget>

#include <algorithm>

namespace nym {

namespace {

class ProgressBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ProgressBarAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast gives the value-interface subobject's address, not the widget part's.
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        // The name is the creator's, or else the message the view shows.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) return view()->getText();
        // The text is trimmed because the view pads single digits: 5 % is formatted as " 5 %".
        if (kind == QAccessible::Value) return view()->percentText().trimmed();
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override {
        // A view value of 0.42 reports 42.0; anything outside 0..1 is held at 0 or 100.
        return std::clamp(static_cast<double>(view()->getValue()) * 100.0, 0.0, 100.0);
    }
    void setCurrentValue(const QVariant& /*value*/) override {}  // progress is not the user's to set
    QVariant maximumValue() const override { return 100.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 1.0; }

private:
    // The static_cast holds because the factory creates this interface only for the view's class.
    CQMXProgressBarView* view() const { return static_cast<CQMXProgressBarView*>(widget()); }
};

QAccessibleInterface* progressBarFactory(const QString& key, QObject* object) {
    if (key == QLatin1String(CQMXProgressBarView::staticMetaObject.className()) && object->isWidgetType()) {
        return new ProgressBarAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

void installProgressBarAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(progressBarFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace nym
