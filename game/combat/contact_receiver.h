#pragma once
// What a projectile (or any other hit source) tells the enemy it entered: the enemy looks at
// the source's name and tag to decide what struck it and how hard.
namespace nt {
class Object;
}

namespace game {

class ContactReceiver {
public:
    virtual void contact(nt::Object& source) = 0;

protected:
    ~ContactReceiver() = default;
};

} // namespace game
