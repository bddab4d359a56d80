#include "widgets/toolkit/option_menu_accessible.h"

#include "widgets/toolkit/option_menu.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>

namespace nym::toolkit {

namespace {

class OptionMenuAccessible : public QAccessibleWidget {
public:
    explicit OptionMenuAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::ComboBox) {
        addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? menu()->currentText() : name;
        }
        if (kind == QAccessible::Value) return menu()->currentText();
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(menu()->entriesList()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == menu()->view() ? 0 : -1;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            if (menu()->isListOpen()) {
                menu()->hidePopup();
            } else {
                menu()->showPopup();
            }
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    COptionMenu* menu() const { return static_cast<COptionMenu*>(widget()); }
};

QAccessibleInterface* optionMenuFactory(const QString& key, QObject* object) {
    if (key == QLatin1String(COptionMenu::staticMetaObject.className()) && object->isWidgetType()) {
        return new OptionMenuAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

void installOptionMenuAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(optionMenuFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace nym::toolkit
