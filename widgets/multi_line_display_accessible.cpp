/*
 * Makes the multi-line display readable by screen readers through a private accessible interface
 * that describes the widget and also offers a read-only text interface over its lines. Everything
 * hinges on whether the widget has an accessible name. With one, it is multi-line editable text
 * named by that caption, with the joined lines as its value. Without one, it is static text whose
 * name is the joined lines. Text is read from the display's lines on each query, never cached. The
 * factory serves only the display's class, and the install function registers it with Qt once per
 * process.
 */
#include "widgets/multi_line_display_accessible.h"

#include "widgets/multi_line_display.h"

#include <QAccessibleWidget>

namespace nym {

namespace {

class MultiLineDisplayAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit MultiLineDisplayAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The pointer must be cast to the text-interface base so that it carries that subobject's
        // address; a bare `this` would point at the widget part.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The role follows the caption on every query, so giving the widget an accessible name later
    // switches it from static text to a text field.
    QAccessible::Role role() const override { return captioned() ? QAccessible::EditableText : QAccessible::StaticText; }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = captioned();
        return s;
    }

    QString text(QAccessible::Text kind) const override {
        // Without a caption the lines themselves become the name, so the reader still announces
        // the content.
        if (kind == QAccessible::Name) return captioned() ? widget()->accessibleName() : all();
        if (kind == QAccessible::Value) return all();
        return QAccessibleWidget::text(kind);
    }

    // The text: every line, one after the other. Nothing can be selected or edited.
    QString text(int startOffset, int endOffset) const override {
        const QString t = all();
        // A negative start or a reversed range gives empty text; mid() cuts off an end past the
        // text, so for lines "ab" and "cd" ("ab\ncd", 5 characters) text(3, 99) gives "cd".
        if (startOffset < 0 || endOffset < startOffset) return {};
        return t.mid(startOffset, endOffset - startOffset);
    }
    // The count includes the joining newlines: "ab" and "cd" give 5.
    int characterCount() const override { return static_cast<int>(all().size()); }
    // An empty range at 0, matching a selection count of 0.
    void selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
    void removeSelection(int /*selectionIndex*/) override {}
    void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int /*position*/) override {}
    QRect characterRect(int /*offset*/) const override { return {}; }
    int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    // The static_cast holds because the factory creates this interface only for the display's
    // class.
    const CQMXMultiLineDisplay* display() const { return static_cast<const CQMXMultiLineDisplay*>(widget()); }
    bool captioned() const { return !widget()->accessibleName().isEmpty(); }
    QString all() const { return display()->getLines().join(QLatin1Char('\n')); }
};

QAccessibleInterface* multiLineDisplayFactory(const QString& key, QObject* object) {
    // Qt passes class names as the key; the widget check comes first because the object is cast to
    // QWidget.
    if (key == QLatin1String(CQMXMultiLineDisplay::staticMetaObject.className()) && object->isWidgetType()) {
        return new MultiLineDisplayAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

void installMultiLineDisplayAccessibility() {
    // The function-local static runs installFactory on the first call only, so a display calling
    // this on each construction does not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(multiLineDisplayFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace nym
