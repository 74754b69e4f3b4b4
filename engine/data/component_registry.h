/*
 * Finds class tables by the hash of their name and lists them in order of adding.
 */
#pragma once
// Component classes by name, for scene and template loading.
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/class_info.h"

namespace nt {

class ComponentRegistry {
public:
    template <class T>
    void add() { add(T::describe_class()); }
    // An info whose id is already present is ignored. Only the pointer is kept, so info must
    // outlive the registry.
    void add(const ClassInfo& info) {
        if (by_name_.emplace(info.id, &info).second) all_.push_back(&info);
    }
    const ClassInfo* find(std::string_view name) const {
        auto it = by_name_.find(hash_name(name));
        return it == by_name_.end() ? nullptr : it->second;
    }
    const std::vector<const ClassInfo*>& all() const { return all_; }

private:
    std::unordered_map<NameId, const ClassInfo*> by_name_;
    std::vector<const ClassInfo*> all_;
};

} // namespace nt
