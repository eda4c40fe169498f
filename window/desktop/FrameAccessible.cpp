/*
 * Tags widgets with a role property and has a factory build a RoleAccessible for each tagged one.
 * The tag must be set before Qt first asks for the widget's interface, because Qt caches what it
 * gets.
 */
#include "window/desktop/FrameAccessible.h"

#include <QtCore/QVariant>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QWidget>

namespace tallyline {

namespace {

// The role a widget asked for, as a property of its own: Qt asks the factory for every widget
// it meets, and the property says which are ours.
constexpr char kRole[] = "tallylineAccessibleRole";

class RoleAccessible : public QAccessibleWidget {
public:
    RoleAccessible(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role), asked_(role) {}

    QAccessible::Role role() const override {
        // Decided at each call, so the role follows the widget when it is put inside another
        // window.
        if (asked_ == QAccessible::Window && !widget()->isWindow()) return QAccessible::Pane;
        return asked_;
    }

    QString text(QAccessible::Text kind) const override {
        // A name set explicitly wins over the title; a child widget falls through to the base
        // class.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty() &&
            widget()->isWindow()) {
            return widget()->windowTitle();
        }
        return QAccessibleWidget::text(kind);
    }

private:
    QAccessible::Role asked_;
};

QAccessibleInterface* Factory(const QString& /*className*/, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    const QVariant role = object->property(kRole);
    // An untagged widget yields an invalid QVariant, and null leaves it to Qt's other factories.
    if (!role.isValid()) return nullptr;
    return new RoleAccessible(static_cast<QWidget*>(object),
                              static_cast<QAccessible::Role>(role.toInt()));
}

void Announce(QWidget* widget, QAccessible::Role role) {
    // The initialiser of a static runs once, so repeated calls register a single factory.
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
    widget->setProperty(kRole, static_cast<int>(role));
}

}  // namespace

void AnnounceAsFrame(QWidget* window) {
    Announce(window, QAccessible::Window);
}

void AnnounceAsTitleBar(QWidget* bar) {
    Announce(bar, QAccessible::Pane);
    bar->setAccessibleName(QStringLiteral("Title bar"));
}

}  // namespace tallyline
