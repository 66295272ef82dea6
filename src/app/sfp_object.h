// The root of every named object the application keeps in its registry. Qt's
// meta-object system answers the is-kind-of question (qobject_cast).
#pragma once

#include <QObject>

#include <string>

class CSFPObject : public QObject {
    Q_OBJECT

public:
    explicit CSFPObject(std::string name) : name(std::move(name)) {}
    ~CSFPObject() override = default;

    // Set once at construction; unique within the registry.
    const std::string name;
};
