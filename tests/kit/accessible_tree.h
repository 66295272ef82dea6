// The accessibility tree as a screen reader or a GUI test robot walks it
// (QAccessible::queryAccessibleInterface), offscreen. Link k5830_app_kit.
//
//   for (const AccessibleNode& node : AccessibleTree(Panel()))
//       if (node.visible && node.role == QAccessible::EditableText)
//           EXPECT_FALSE(node.name.empty()) << node.objectName;
#pragma once

#include <QAccessible>

#include <string>
#include <vector>

class QObject;

struct AccessibleNode {
    QAccessible::Role role;
    std::string name;        // QAccessible::Name
    std::string value;       // QAccessible::Value
    std::string objectName;  // the widget's object name (its control id); empty for a cell
    bool visible;            // not marked invisible, nor any node above it
    bool focusable;
    QAccessibleInterface* iface;
};

// The interface of object, null when it has none.
QAccessibleInterface* AccessibleOf(QObject* object);
// Every node from root down, depth first in child order, root first.
std::vector<AccessibleNode> AccessibleTree(QObject* root);
// The first node of the tree under root whose object name is objectName.
const AccessibleNode* FindNode(const std::vector<AccessibleNode>& tree,
                               const std::string& objectName);
// A role as a word (QAccessible::Role's enumerator), for failure messages.
std::string RoleName(QAccessible::Role role);
