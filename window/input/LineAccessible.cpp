/*
 * Gives assistive tools the whole text of a line whose QLineEdit may hold only a part of it.
 * Queries and edits from Qt arrive at one interface object, which goes to the widget's
 * AccessibleText side when there is one and to the plain QLineEdit otherwise. In the other
 * direction, the line edit's own text events are held back, and an edit's effect is announced from
 * a record of the changed stretch. That record is built by TextChange::add, one call per change in
 * the order they are made, and read afterwards against the final text. InstallLineAccessible has
 * to run before any of this takes effect.
 */
#include "window/input/LineAccessible.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QLineEdit>
#include <algorithm>

#include "window/input/AccessibleText.h"

namespace tallyline {

namespace {

// The interface of either line: texts and offsets of the whole text; only the input line can
// be written.
class LineInterface : public QAccessibleWidget,
                      public QAccessibleTextInterface,
                      public QAccessibleEditableTextInterface {
public:
    explicit LineInterface(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    // The result is a void pointer, so each base has to be cast to by name first: with several
    // bases, a bare this would point at the wrong part of the object. A line that takes no edits
    // offers no editable interface.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface && Line()) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // Asked anew at each query, so a line switched to read-only reports it from then on.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = Line() != nullptr;
        state.readOnly = Line() == nullptr;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return Whole();
        return QAccessibleWidget::text(kind);
    }

    void setText(QAccessible::Text kind, const QString& text) override {
        if (kind != QAccessible::Value) {
            QAccessibleWidget::setText(kind, text);
        } else if (AccessibleText* line = Line()) {
            line->accessibleSetText(text);
        }
    }

    // Text interface.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        // Both ends are already 0 here, so a wrong index or a missing selection reads as 0 to 0,
        // not as the -1 that QLineEdit gives for a start without a selection.
        if (index != 0 || !HasSelection()) return;
        *start = static_cast<int>(SelectionStart());
        *end = static_cast<int>(SelectionEnd());
    }
    int selectionCount() const override { return HasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    // There is one selection at most, with index 0. Removing it selects an empty stretch at the
    // cursor, which keeps the cursor where it is.
    void removeSelection(int index) override {
        if (index == 0) setSelection(0, cursorPosition(), cursorPosition());
    }
    void setSelection(int index, int start, int end) override {
        if (index != 0) return;
        if (AccessibleText* line = Line()) {
            line->accessibleSelect(start, end);
        } else {
            // QLineEdit wants a start and a length: a selection from 3 to 7 goes in as 3 and 4.
            Edit()->setSelection(start, end - start);
        }
    }
    // Goes through Accessible() and not Line(), so that an input line that is read-only still
    // tells its cursor in the whole text.
    int cursorPosition() const override {
        const AccessibleText* line = Accessible();
        return static_cast<int>(line ? line->model().cursor() : Edit()->cursorPosition());
    }
    void setCursorPosition(int position) override {
        if (AccessibleText* line = Line()) {
            line->accessibleMoveCursor(position);
        } else {
            Edit()->setCursorPosition(position);
        }
    }
    QString text(int start, int end) const override {
        const QString whole = Whole();
        // The start is brought into the text first, then the end to between that start and the
        // text's end. In "abcdef", 2 to 99 gives "cdef" and 5 to 3 gives an empty string.
        start = std::clamp(start, 0, static_cast<int>(whole.size()));
        end = std::clamp(end, start, static_cast<int>(whole.size()));
        return whole.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Whole().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint& point) const override {
        // The line edit answers with a position in what it holds; the window's start turns that
        // into one in the whole text. With a window starting at 6000, local position 25 is 6025.
        const int local = Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
        const AccessibleText* line = Accessible();
        return static_cast<int>(line ? line->windowStart() + local : local);
    }
    // Scrolls by moving the cursor, since the window follows it; the end of the substring plays no
    // part.
    void scrollToSubstring(int start, int) override { setCursorPosition(start); }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

    // Editable text interface.
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    // Deleting and inserting come here too, as a replacement by nothing and a replacement of an
    // empty stretch. Without an editable input line the request is dropped.
    void replaceText(int start, int end, const QString& text) override {
        if (AccessibleText* line = Line()) line->accessibleReplace(start, end, text);
    }

private:
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }
    // The input line's whole text, or null for the result line.
    AccessibleText* Accessible() const { return dynamic_cast<AccessibleText*>(widget()); }
    // The input line while it takes edits, or null.
    AccessibleText* Line() const {
        AccessibleText* line = Accessible();
        return line && line->isEditable() ? line : nullptr;
    }
    QString Whole() const { return Accessible() ? Accessible()->model().text() : Edit()->text(); }
    bool HasSelection() const {
        return Accessible() ? Accessible()->model().hasSelectedText() : Edit()->hasSelectedText();
    }
    qsizetype SelectionStart() const {
        return Accessible() ? Accessible()->model().selectionStart() : Edit()->selectionStart();
    }
    qsizetype SelectionEnd() const {
        return Accessible() ? Accessible()->model().selectionEnd() : Edit()->selectionEnd();
    }
};

// Qt calls this with a class name and keeps the interface it gets, deleting it with the object.
// Null leaves other classes to the other factories.
QAccessibleInterface* Factory(const QString& key, QObject* object) {
    if (key == QLatin1String("tallyline::ExpressionLine") ||
        key == QLatin1String("tallyline::ResultLine")) {
        return new LineInterface(static_cast<QLineEdit*>(object));
    }
    return nullptr;
}

// The handler in place before FilterEvent, or null if Qt was delivering events itself.
QAccessible::UpdateHandler previousHandler = nullptr;
// True only while Send delivers an event, which is how FilterEvent tells those with whole-text
// offsets from the line edit's own.
bool sendingOurs = false;

bool IsTextEvent(QAccessible::Event type) {
    switch (type) {
        case QAccessible::TextCaretMoved:
        case QAccessible::TextSelectionChanged:
        case QAccessible::TextInserted:
        case QAccessible::TextRemoved:
        case QAccessible::TextUpdated:
        case QAccessible::TextColumnChanged:
            return true;
        default:
            return false;
    }
}

// Holds back the input line's own text events, which tell of the window; passes on the rest.
void FilterEvent(QAccessibleEvent* event) {
    if (!sendingOurs && IsTextEvent(event->type()) &&
        dynamic_cast<AccessibleText*>(event->object())) {
        return;
    }
    // An installed handler takes over delivery from Qt, so without an earlier one the event must
    // be handed to the platform here or it would reach no tool.
    if (previousHandler) {
        previousHandler(event);
    } else if (QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration()) {
        if (QPlatformAccessibility* accessibility = platform->accessibility()) {
            accessibility->notifyAccessibilityUpdate(event);
        }
    }
}

void Send(QAccessibleEvent& event) {
    sendingOurs = true;
    QAccessible::updateAccessibility(&event);
    sendingOurs = false;
}

}  // namespace

void InstallLineAccessible(QLineEdit* edit) {
    // The static runs this once however many lines are made. A second installation would return
    // FilterEvent as the previous handler, and it would then call itself without end.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        previousHandler = QAccessible::installUpdateHandler(FilterEvent);
        return true;
    }();
    (void)installed;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(edit);
    // Qt caches one interface per object. One made before the factory was installed is of another
    // type, so it is deleted and the next query builds a LineInterface.
    if (face && !dynamic_cast<LineInterface*>(face)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
    }
}

// Must be called with the text as it stands just before this change, since the removed characters
// are read from it. from and to bound the stretch in the text after the change; was holds what
// stood there before the first one.
void TextChange::add(const QString& text, qsizetype at, qsizetype removed, qsizetype inserted) {
    if (!changed) {
        changed = true;
        from = at;
        to = at + inserted;
        was = text.mid(at, removed);
        return;
    }
    // The stretch grows to take in this change; what it takes in of the text is as it was.
    const qsizetype lo = std::min(from, at);
    const qsizetype hi = std::max(to, at + removed);
    // In "abcdef", replacing "c" by "XY" gives from 2, to 4, was "c". Removing "Yd" at 3 from
    // "abXYdef" then gives lo 2, hi 5 and was "cd", and to becomes 3: in "abXef", the "X" stands
    // for "cd".
    was = text.mid(lo, from - lo) + was + text.mid(to, hi - to);
    from = lo;
    to = hi + inserted - removed;
}

namespace {

// The text before a change, read through the text after it and what the change replaced.
class TextBefore {
public:
    TextBefore(const TextChange& change, const QString& after) : change_(change), after_(after) {}
    qsizetype size() const {
        return after_.size() - (change_.to - change_.from) + change_.was.size();
    }
    // Three zones: before the stretch the texts agree, inside it was answers, and past it the
    // index is shifted by the difference in length. With "X" for "cd" in "abXef", index 4 reads
    // after.at(4 - 2 - 2 + 3), the "e".
    QChar at(qsizetype i) const {
        if (i < change_.from) return after_.at(i);
        if (i < change_.from + change_.was.size()) return change_.was.at(i - change_.from);
        return after_.at(i - change_.from - change_.was.size() + change_.to);
    }
    QString mid(qsizetype start, qsizetype length) const {
        const qsizetype end = start + length;
        const qsizetype wasEnd = change_.from + change_.was.size();
        QString text;
        text.reserve(length);
        // Takes a zone's bounds in the earlier text, cuts them to the part asked for, and
        // subtracts shift to get the index in source.
        const auto part = [&](const QString& source, qsizetype lo, qsizetype hi, qsizetype shift) {
            lo = std::max(lo, start);
            hi = std::min(hi, end);
            if (lo < hi) text += QStringView(source).mid(lo - shift, hi - lo);
        };
        part(after_, 0, change_.from, 0);
        part(change_.was, change_.from, wasEnd, change_.from);
        part(after_, wasEnd, size(), wasEnd - change_.to);
        return text;
    }

private:
    const TextChange& change_;
    const QString& after_;
};

}  // namespace

// One event for the stretch that differs between the two texts, then the cursor and the
// selection, all with offsets in the whole text.
void NotifyLineAccessible(QObject* line, const TextChange& change, const QString& after,
                          qsizetype cursorBefore) {
    const auto* text = dynamic_cast<const AccessibleText*>(line);
    if (!text) return;
    const LineModel& model = text->model();
    const int cursor = static_cast<int>(model.cursor());
    const TextBefore before(change, after);
    const qsizetype shorter = std::min(before.size(), after.size());
    // The texts are the same before the changed stretch and after it: the searches for the
    // first and the last difference start there, not at the ends of 10 MB.
    qsizetype prefix = std::min(change.from, shorter);
    while (change.changed && prefix < shorter && before.at(prefix) == after.at(prefix)) ++prefix;
    // Nothing is sent when the edit left the text as it was, such as a letter replaced by itself.
    if (change.changed && !(before.size() == after.size() && prefix == shorter)) {
        // The suffix may not reach into the prefix, or repeated letters would count twice. From
        // "aa" to "aaa" the prefix is 2, which leaves 0 for the suffix, and the event is one "a"
        // inserted at 2.
        qsizetype suffix = std::min(after.size() - change.to, shorter - prefix);
        while (suffix < shorter - prefix &&
               before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix)) {
            ++suffix;
        }
        const auto at = static_cast<int>(prefix);
        const QString removed = before.mid(prefix, before.size() - suffix - prefix);
        const QString inserted = after.mid(prefix, after.size() - suffix - prefix);
        if (removed.isEmpty()) {
            QAccessibleTextInsertEvent event(line, at, inserted);
            event.setCursorPosition(cursor);
            Send(event);
        } else if (inserted.isEmpty()) {
            QAccessibleTextRemoveEvent event(line, at, removed);
            event.setCursorPosition(cursor);
            Send(event);
        } else {
            QAccessibleTextUpdateEvent event(line, at, removed, inserted);
            event.setCursorPosition(cursor);
            Send(event);
        }
    }
    // A selection event carries the cursor as well, so a separate cursor event is sent only
    // without a selection, and then only if the cursor moved.
    if (model.hasSelectedText()) {
        QAccessibleTextSelectionEvent event(line, static_cast<int>(model.selectionStart()),
                                            static_cast<int>(model.selectionEnd()));
        event.setCursorPosition(cursor);
        Send(event);
    } else if (cursor != cursorBefore) {
        QAccessibleTextCursorEvent event(line, cursor);
        Send(event);
    }
}

}  // namespace tallyline
