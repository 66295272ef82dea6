/*
 * Flattens Qt's accessibility tree under an object into a plain list that tests can loop over or
 * search. AccessibleTree starts the recursive Walk at the root's interface, and FindNode scans the
 * result in that order. The pointer FindNode returns points into the caller's list, so the list
 * must outlive it and stay unchanged.
 */
#include "accessible_tree.h"

#include <QMetaEnum>
#include <QObject>

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

// A null or invalid interface ends its branch, so a root without one gives an empty list. The
// shown flag passes down, so a child below an invisible node counts as invisible whatever its own
// state says.
void Walk(QAccessibleInterface* iface, bool shown, std::vector<AccessibleNode>& tree) {
    if (!iface || !iface->isValid()) return;
    const QAccessible::State state = iface->state();
    const bool visible = shown && !state.invisible;
    QObject* object = iface->object();
    tree.push_back({iface->role(), Utf8(iface->text(QAccessible::Name)),
                    Utf8(iface->text(QAccessible::Value)),
                    object ? Utf8(object->objectName()) : std::string(), visible,
                    static_cast<bool>(state.focusable), iface});
    for (int i = 0; i < iface->childCount(); ++i) Walk(iface->child(i), visible, tree);
}

}  // namespace

QAccessibleInterface* AccessibleOf(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

std::vector<AccessibleNode> AccessibleTree(QObject* root) {
    std::vector<AccessibleNode> tree;
    Walk(AccessibleOf(root), true, tree);
    return tree;
}

const AccessibleNode* FindNode(const std::vector<AccessibleNode>& tree,
                               const std::string& objectName) {
    for (const AccessibleNode& node : tree)
        if (node.objectName == objectName) return &node;
    return nullptr;
}

std::string RoleName(QAccessible::Role role) {
    const QMetaEnum roles = QMetaEnum::fromType<QAccessible::Role>();
    // valueToKey gives null for a number that is no enumerator; the number itself is then
    // returned.
    const char* key = roles.valueToKey(role);
    return key ? key : std::to_string(static_cast<int>(role));
}
