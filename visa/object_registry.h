// Hands out VISA handles for objects and finds them again. Objects are shared
// so that a call running in one thread keeps its object alive while another
// thread closes the handle.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "visa_object.h"

class ObjectRegistry {
public:
    static ObjectRegistry& Instance();

    // Registers object; owner (a resource manager's handle, or 0) closes it too.
    ViObject Add(std::shared_ptr<VisaObject> object, ViObject owner);
    std::shared_ptr<VisaObject> Find(ViObject handle) const;
    template <typename T>
    std::shared_ptr<T> FindAs(ViObject handle) const {
        return std::dynamic_pointer_cast<T>(Find(handle));
    }
    // Removes handle and everything it owns; returns the removed objects so
    // that the caller closes them outside the lock.
    std::vector<std::shared_ptr<VisaObject>> Remove(ViObject handle);

private:
    struct Entry {
        std::shared_ptr<VisaObject> object;
        ViObject owner;
    };
    mutable std::mutex mutex_;
    std::map<ViObject, Entry> entries_;
    ViObject next_ = 0x100;
};
