/*
 * Keeps the map from handles to shared objects, with each access under one mutex. Objects that
 * Remove erases are returned in a vector, the handle's own object first, so their last references
 * are not dropped while the lock is held.
 */
#include "object_registry.h"

ObjectRegistry& ObjectRegistry::Instance() {
    static ObjectRegistry* registry = new ObjectRegistry;  // lives until the process ends
    return *registry;
}

ViObject ObjectRegistry::Add(std::shared_ptr<VisaObject> object, ViObject owner) {
    std::lock_guard<std::mutex> lock(mutex_);
    while (next_ == 0 || entries_.count(next_)) ++next_;
    ViObject handle = next_++;
    entries_[handle] = Entry{std::move(object), owner};
    return handle;
}

std::shared_ptr<VisaObject> ObjectRegistry::Find(ViObject handle) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(handle);
    return it == entries_.end() ? nullptr : it->second.object;
}

std::vector<std::shared_ptr<VisaObject>> ObjectRegistry::Remove(ViObject handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::shared_ptr<VisaObject>> removed;
    auto it = entries_.find(handle);
    // Add never gives out 0, so Remove(0) ends here, and the entries whose owner is 0 are not
    // swept up as its children.
    if (it == entries_.end()) return removed;
    removed.push_back(it->second.object);
    entries_.erase(it);
    for (auto child = entries_.begin(); child != entries_.end();) {
        if (child->second.owner == handle) {
            removed.push_back(child->second.object);
            child = entries_.erase(child);
        } else {
            ++child;
        }
    }
    return removed;
}
