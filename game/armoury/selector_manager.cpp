/*
 * Runs one carousel of armoury items: it moves the strip to the selection, takes taps, drags and
 * keys, fills the texts, and buys or equips the selected item. A change of selection sets
 * IndexSelected and then calls UpdateValues, which wraps the index and refreshes current and
 * dmgData; Purchase and Select rely on those, so they must come after it. Frame work, buying and
 * equipping are skipped unless the carousel is live, that is, its category is the stored one. rot
 * holds the turn or shift on show and eases toward the selection except during a drag.
 */
#include "game/armoury/selector_manager.h"

#include <cmath>
#include <limits>

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/core/bounds.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/data/scenes.h"
#include "engine/render/camera.h"
#include "engine/render/model.h"
#include "engine/ui/ui_system.h"
#include "game/armoury/armoury_catalogue.h"
#include "game/armoury/create_weapon.h"
#include "game/armoury/weapon_look.h"
#include "game/shared/mission_catalogue.h"
#include "game/shared/player_level.h"
#include "game/shared/pref_keys.h"
#include "game/shared/saved_arrays.h"
#include "game/shared/game_names.h"

namespace game {

namespace {
constexpr float kDragThreshold = 8; // pixels before a press counts as a drag
constexpr int kAmmunitionPack = 5;
constexpr float kNeighbourScale = 0.72f;

// Slab test of a ray against a box; the distance or a negative number.
float ray_box(const nt::Ray& ray, const nt::Bounds& b) {
    // t0..t1 is the stretch of the ray inside the faces tested so far. On one axis, origin 10,
    // direction -1 and faces at -0.5 and 0.5 give 10.5 and 9.5, swapped so the ray enters at 9.5.
    // Since t0 starts at 0, a box behind the ray returns -1 and a ray starting inside returns 0.
    float t0 = 0, t1 = std::numeric_limits<float>::max();
    for (int a = 0; a < 3; ++a) {
        const float d = ray.direction[a];
        // Parallel to these faces the division would be by nearly zero; such a ray can hit only if
        // its origin already lies between them.
        if (std::fabs(d) < 1e-8f) {
            if (ray.origin[a] < b.min[a] || ray.origin[a] > b.max[a]) return -1;
            continue;
        }
        float n = (b.min[a] - ray.origin[a]) / d, f = (b.max[a] - ray.origin[a]) / d;
        if (n > f) std::swap(n, f);
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        if (t0 > t1) return -1;
    }
    return t0;
}

// World box of a drawn model from its mesh matrix (unit meshes span -0.5 .. 0.5).
nt::Bounds model_box(const nt::Model& m) {
    const nt::Mat4 mm = m.mesh_matrix();
    nt::Bounds b;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the side on x, y and z: i = 5 gives (0.5, -0.5, 0.5). All
        // eight corners are needed for the box to enclose a turned mesh.
        const nt::Vec4 c((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1);
        b.grow(nt::Vec3(mm * c));
    }
    return b;
}
} // namespace

NT_DESCRIBE(SelectorManager, nt::Component) {
    NT_FIELD(GlobalVariables);
    NT_FIELD(Menu);
    NT_ENUM(Onclick, {"ChangeMaterial", "PlayAnimation", "SelectSelected"});
    NT_FIELD(SelectionSpeed);
    NT_FIELD(DragSpeed);
    NT_FIELD(RotationItem);
    NT_FIELD(FirstItem);
    NT_FIELD(LockMaterial);
    NT_FIELD(FrameCamera);
    NT_FIELD(RotateItem);
    NT_FIELD(RotationVector);
    NT_FIELD(AnimToPlay);
    NT_STATE(IndexSelected);
    NT_STATE(Items);
    NT_STATE(pressed);
    NT_STATE(rot);
    NT_STATE(angle);
    NT_STATE(distance);
    NT_STATE(current);
    NT_STATE(dmgData);

    b.method("UpdateValues", &SelectorManager::UpdateValues);
    b.method("Pressed", &SelectorManager::Pressed);
    b.method("Action", &SelectorManager::Action);
    b.method("Purchase", &SelectorManager::Purchase);
    b.method("Select", &SelectorManager::Select);
    b.method("ResetPurchase", &SelectorManager::ResetPurchase);
    b.method("back", &SelectorManager::back);
    b.method("dalsiVeci", &SelectorManager::dalsiVeci);
    b.method("poChviliVypni", &SelectorManager::poChviliVypni);
    b.method("SwapMaterial", &SelectorManager::SwapMaterial);
    b.method("SelectIndex", &SelectorManager::SelectIndex);
}

// ---------------------------------------------------------------- start-up

void SelectorManager::on_create() {
    // Taken before apply_rot first moves the carousel. It works from this base each time, so one
    // frame's turn is not added to the last one's.
    base_position_ = transform().local_position();
    base_rotation_ = transform().local_rotation();
    circleS = object().get<SelectorEditor>();
    if (SelectorEditor* layout = circleS.get()) {
        // start_up copies the list again, in case the layout's own on_create, which fills an empty
        // list, has not run yet.
        Items = layout->Items;
        linear = layout->circular ? nt::Vec3(0.0f) : layout->linear;
    }
}

void SelectorManager::on_start() { start_up(); }

void SelectorManager::on_enable() {
    // Shown again (another category was picked): show this carousel's selection.
    if (started_up_ && live()) UpdateValues();
}

void SelectorManager::start_up() {
    if (started_up_) return;
    started_up_ = true;
    // The manager starts first because UpdateValues and CheckLockItem below read its Level.
    if (GameManagerSelector* gm = GlobalVariables.get()) gm->ensure_started();
    SelectorEditor* layout = circleS.get();
    if (layout) {
        Items = layout->Items;
        // An angle above 0 marks a ring in the methods below. A line keeps angle 0 and uses
        // distance, half the radius, which times linear is the spacing slot_position gives.
        angle = layout->circular && !Items.empty() ? layout->step_degrees() : 0.0f;
        distance = layout->radius * 0.5f;
    }
    find_texts();
    if (!TextSelectedName || !ItemData) {
        world().log().write("TextGUI not found");
    } else {
        UpdateValues();
        pressed = false;
    }
    if (layout) {
        cam = layout->MenuCamera;
        if (nt::Camera* c = cam.get()) {
            InitialPosCam = c->transform().position();
            // The item in front stands where the ring (or the line) starts.
            const nt::Vec3 front = layout->circular ? layout->slot_position(0) : nt::Vec3(0.0f);
            // Measured before apply_rot below turns or shifts the carousel; afterwards slot 0 may
            // be elsewhere and front_distance_ would be wrong.
            front_ = transform().transform_point(front);
            front_distance_ = glm::length(InitialPosCam - front_);
        }
        layout->set_enabled(false);
    }
    CheckLockItem();
    const int n = count();
    if (n > 0) {
        // FirstItem 0 opens the carousel on the item the hero carries.
        const int first = FirstItem > 0 ? FirstItem - 1 : equipped_index();
        // FirstItem counts from 1, so 3 opens index 2; with 4 items, 6 gives 5 and wraps to 1.
        // Setting rot straight to its target opens the carousel on the item instead of turning to
        // it.
        IndexSelected = (first % n + n) % n;
        rot = target_rot();
        apply_rot();
        UpdateValues();
        pressed = false;
    }
}

void SelectorManager::find_texts() {
    // The armoury's labels, looked up in this carousel's own scene first (a mission may lie
    // beneath it).
    auto find = [this](std::string_view name) -> nt::CompRef<nt::Label> {
        nt::Label* fallback = nullptr;
        for (nt::Object* o : world().objects()) {
            // Labels that are switched off are skipped. A match in this scene ends the search, the
            // first one elsewhere is only a fallback, and with no match the reference stays empty
            // and set_text does nothing.
            if (o->name() != name || !o->active_in_hierarchy()) continue;
            nt::Label* l = o->get<nt::Label>();
            if (!l) continue;
            if (o->scene() == object().scene()) return l;
            if (!fallback) fallback = l;
        }
        return fallback;
    };
    TextSelectedName = find("TextItemSelected");
    ItemData = find("ItemData");
    ItemPrice = find("ItemPrice");
    TextTotalCoins = find("TotalCoins");
    TextLevel = find("TextLevel");
    TextSelected = find("ItemDataSelected");
    TextError = find("ItemDataError");
    TextTypVyberu = find("ItemDataVyber");
}

void SelectorManager::CheckLockItem() {
    // Owned items get their own look back. Of the others, those the player's level does not
    // reach yet show the lock look; those on sale show what the gold buys.
    const GameManagerSelector* gm = GlobalVariables.get();
    const int level = gm ? gm->Level : 0;
    for (int i = 0; i < count(); ++i) {
        ItemsManager* item = item_record(i);
        if (!item) continue;
        // An unowned item for level 5 gets the lock look at level 3, unless it is ammunition. An
        // item that is owned or within reach leaves the lock look for tint 0, and a tint already
        // on show is kept.
        const bool out_of_reach = item->Locked && level < item->AvailableAtLvl && category() != kAmmunitionCategory;
        if (out_of_reach) item->show_lock_look(LockMaterial);
        else if (!out_of_reach && item->shows_lock_look() && !item->Materials.empty()) item->show_look(0);
    }
}

// ---------------------------------------------------------------- state

int SelectorManager::equipped_index() const {
    auto& store = world().store();
    const int c = category();
    int i = 0;
    // Category 0 has a stored index of its own. The other weapon categories share one, which
    // counts here only when the stored zbran text is this category's; otherwise i stays 0.
    if (c == 0) {
        i = store.get_int(keys::luk);
    } else if (const ArmouryCategory* cat = armoury_category(c); cat && !cat->zbran.empty()) {
        if (store.get_text(keys::zbran) == cat->zbran) i = store.get_int(keys::indexZbrane);
    }
    if (i < 0 || i >= count()) {
        world().log().write("SelectorManager on ", object().path(), ": equipped index ", i, " is not an item; showing the first");
        i = 0;
    }
    return i;
}

int SelectorManager::category() const {
    const std::string& name = object().name();
    // The first character of the object's name carries the category, so renaming the object can
    // change it. Without a leading digit the result is -1, and live() is then false.
    if (name.empty() || name[0] < '0' || name[0] > '9') return -1;
    return name[0] - '0';
}

bool SelectorManager::live() const {
    const int c = category();
    return c >= 0 && c == stored_category(world(), "SelectorManager");
}

ItemsManager* SelectorManager::item_record(int i) const {
    if (i < 0 || i >= count()) return nullptr;
    nt::Object* o = Items[static_cast<std::size_t>(i)].get();
    return o ? o->get<ItemsManager>() : nullptr;
}

bool SelectorManager::isLocked() const {
    const ItemsManager* c = current.get();
    return c ? c->Locked : true;
}

void SelectorManager::set_text(nt::CompRef<nt::Label>& label, const std::string& text) {
    if (nt::Label* l = label.get()) l->set_text(text);
}

// ---------------------------------------------------------------- texts

void SelectorManager::UpdateValues() {
    pressed = true;
    const int n = count();
    if (n == 0) return;
    // Callers may step one past either end: with 6 items, 6 becomes 0 and -1 becomes 5. This comes
    // before the live check, so a carousel that is not on show also keeps a valid index.
    if (IndexSelected >= n) IndexSelected = 0;
    if (IndexSelected < 0) IndexSelected = n - 1;
    if (!live()) return; // the texts belong to the carousel on show

    GameManagerSelector* gm = GlobalVariables.get();
    const int level = gm ? gm->Level : 0;
    nt::Object* item = Items[static_cast<std::size_t>(IndexSelected)].get();
    set_text(TextSelectedName, item ? item->name() : std::string());
    set_text(TextLevel, level_label(level));
    set_text(TextTotalCoins, std::to_string(world().store().get_int(keys::gold)) + " gold");
    if (const ArmouryCategory* cat = armoury_category(category())) set_text(TextTypVyberu, std::string(cat->title));

    // Purchase, Select and SwapMaterial act on current. Without a record it becomes null and they
    // do nothing, instead of working on the item selected before.
    current = item ? item->get<ItemsManager>() : nullptr;
    ItemsManager* c = current.get();
    if (!c) {
        world().log().write("SelectorManager on ", object().path(), ": item ", IndexSelected, " has no ItemsManager");
        return;
    }
    // The damage to store on selection is always the item's own (an item without damage
    // stores 0, not the previous item's).
    dmgData = c->ItemData;
    // c->ItemData is the item's number, while the plain ItemData below is this class's label. Zero
    // clears the text, so an empty stock shows no count.
    if (c->ItemData != 0)
        set_text(TextSelected, (category() == kAmmunitionCategory ? "Count " : "Damage ") + std::to_string(c->ItemData));
    else
        set_text(TextSelected, "");
    set_text(ItemData, level < c->AvailableAtLvl && c->Locked ? "Available at level " + std::to_string(c->AvailableAtLvl)
                                                               : std::string());
    set_text(ItemPrice, c->Locked ? "Price " + std::to_string(c->value) + " gold" : std::string());
}

// ---------------------------------------------------------------- actions

void SelectorManager::Pressed(bool next) {
    if (!live()) return;
    IndexSelected += next ? 1 : -1;
    UpdateValues();
}

void SelectorManager::SelectIndex(int i) {
    if (!live() || count() == 0) return;
    // Accepts negative and large values: with 5 items, -1 gives 4 and 7 gives 2.
    IndexSelected = ((i % count()) + count()) % count();
    UpdateValues();
}

void SelectorManager::Action() {
    switch (Onclick) {
    case ActionOnCLick::ChangeMaterial: SwapMaterial(true); break;
    case ActionOnCLick::PlayAnimation: {
        ItemsManager* c = current.get();
        if (!c || c->Locked) break;
        nt::Object& o = c->object();
        const bool custom = !c->CustomAnimation.empty();
        // The item's own clip wins over AnimToPlay and gets the longer fade, 0.2 against 0.05. An
        // Animator is tried before a ClipPlayer.
        const std::string& clip = custom ? c->CustomAnimation : AnimToPlay;
        if (clip.empty()) break;
        if (auto* an = o.get<nt::Animator>()) an->cross_fade(nt::hash_name(clip), custom ? 0.2f : 0.05f);
        else if (auto* player = o.get<nt::ClipPlayer>()) player->cross_fade(clip, custom ? 0.2f : 0.05f);
        break;
    }
    case ActionOnCLick::SelectSelected: Select(); break;
    }
}

void SelectorManager::SwapMaterial(bool up) {
    ItemsManager* c = current.get();
    if (c && !c->Locked) c->SetNewMaterial(up);
}

void SelectorManager::Purchase() {
    if (!live()) return;
    ItemsManager* c = current.get();
    GameManagerSelector* gm = GlobalVariables.get();
    if (!c || !gm) return;
    const int vyber = category();
    // The refusals return before anything is stored or charged. Their order decides the message: a
    // short purse is reported only for an unowned item that the level allows.
    if (!c->Locked) {
        // Owned is owned, whatever the purse holds.
        set_text(ItemData, "Already Owned");
        return;
    }
    if (gm->Level < c->AvailableAtLvl) {
        set_text(ItemData, "Low level");
        return;
    }
    if (gm->Coins < c->value) {
        set_text(ItemData, "Not enough coins");
        return;
    }
    nt::World& w = world();
    if (vyber == kAmmunitionCategory) {
        const std::string key = c->stock_key();
        if (key.empty()) {
            w.log().write("SelectorManager: \"", c->object().name(), "\" is no ammunition item; nothing bought");
            return;
        }
        const int stock = w.store().get_int(key);
        // Subtracting from the maximum keeps the test itself from overflowing. The highest stock
        // accepted is the maximum minus 5, which one pack brings exactly to the maximum.
        if (stock > std::numeric_limits<int>::max() - kAmmunitionPack) {
            // A full pouch: the purchase is refused and the gold kept, never a count that wraps.
            set_text(ItemData, "Cannot carry more");
            w.log().write("SelectorManager: ", key, " is ", stock, "; no room for ", kAmmunitionPack, " more");
            return;
        }
        w.log().info("Purchase ", c->object().name(), " for ", c->value, " gold");
        w.store().set_int(key, stock + kAmmunitionPack);
        c->ItemData = w.store().get_int(key);
    } else if (std::vector<int>* owned = gm->ownership(vyber)) {
        if (IndexSelected >= static_cast<int>(owned->size())) {
            w.log().write("SelectorManager: ownership list of ", armoury_category(vyber)->family, " has ",
                          owned->size(), " entries; growing it to hold item ", IndexSelected);
            // Entries the list did not have take what their items show now: a free starting
            // weapon stays owned.
            const std::size_t from = owned->size();
            // With 3 entries and item 5 bought, the list grows to 6: entries 3, 4 and 5 are filled
            // from Locked, then entry 5 is set to 1. Without the growth, the write by index would
            // fall outside the list.
            owned->resize(static_cast<std::size_t>(IndexSelected) + 1, 0);
            for (std::size_t i = from; i < owned->size(); ++i)
                if (ItemsManager* item = item_record(static_cast<int>(i))) (*owned)[i] = item->Locked ? 0 : 1;
        }
        (*owned)[static_cast<std::size_t>(IndexSelected)] = 1;
        SavedArrays::SetIntArray(w, armoury_category(vyber)->pole_key, *owned);
    } else {
        return;
    }
    gm->ulozitPole();
    // Ammunition keeps its Locked flag, since clearing it would make the ownership test above
    // refuse the next pack.
    if (vyber != kAmmunitionCategory) c->Locked = false;
    if (c->shows_lock_look()) c->SetNewMaterial(true);
    // The gold is charged after the goods are recorded, and UpdateValues comes last so that the
    // texts are read after both.
    gm->Purchase(c->value);
    UpdateValues();
}

void SelectorManager::Select() {
    if (!live()) return;
    ItemsManager* c = current.get();
    if (!c) return;
    if (c->Locked) {
        set_text(ItemData, "Unlock first");
        return;
    }
    nt::World& w = world();
    auto& store = w.store();
    const int vyber = category();
    const ArmouryCategory* cat = armoury_category(vyber);
    if (!cat || vyber == kAmmunitionCategory) return;
    // Category 0 writes its own index and damage, leaving the other weapon as it was. The
    // remaining categories share one set of keys and replace each other's choice, so zbran must be
    // written with the index to tell equipped_index whose it is.
    if (vyber == 0) {
        store.set_int(keys::luk, IndexSelected);
        store.set_int(keys::dmgLuk, dmgData);
    } else {
        store.set_text(keys::zbran, cat->zbran);
        store.set_int(keys::indexZbrane, IndexSelected);
        store.set_int(keys::dmg, dmgData);
    }
    // The choice is in the store before either path runs. During a mission the armoury closes and
    // each Create_Weapon on a player object gets smazat, then pocatek; otherwise the main menu is
    // loaded.
    if (store.get_int(keys::ingame) == 1) {
        if (GameManagerSelector* gm = GlobalVariables.get()) gm->close_over_mission();
        // The hero may still be switched off by the open armoury: look among all objects.
        for (nt::Object* o : w.objects()) {
            if (!o->has_tag(tags::Player)) continue;
            if (auto* builder = o->get<Create_Weapon>()) {
                builder->smazat();
                builder->pocatek();
            }
        }
    } else if (auto* scenes = w.subsystem<nt::SceneManager>()) {
        scenes->load(scenes::mainMenu);
    }
}

void SelectorManager::ResetPurchase() {
    GameManagerSelector* gm = GlobalVariables.get();
    if (!gm) return;
    gm->ResetPurshase();
    for (int i = 0; i < count(); ++i)
        if (ItemsManager* item = item_record(i); item && item->AvailableAtLvl > gm->Level) item->Locked = true;
}

void SelectorManager::back() {
    if (auto* scenes = world().subsystem<nt::SceneManager>()) scenes->load(scenes::mainMenu);
}

void SelectorManager::dalsiVeci() {
    GameManagerSelector* gm = GlobalVariables.get();
    nt::Object* item = IndexSelected < count() ? Items[static_cast<std::size_t>(std::max(0, IndexSelected))].get() : nullptr;
    // The manager receives the item before the carousel is switched off. The canvas is matched by
    // scene as well as name, so one of the same name in another scene stays on.
    if (gm) {
        gm->ItemSelected = item;
        gm->SelectedCharacter(item);
    }
    object().set_active(false);
    for (nt::Object* o : world().objects())
        if (o->name() == "CanvasSelector" && o->scene() == object().scene()) o->set_active(false);
    if (nt::Object* m = Menu.get()) m->set_active(true);
}

void SelectorManager::poChviliVypni() { set_text(TextError, ""); }

// ---------------------------------------------------------------- each frame

void SelectorManager::on_frame() {
    if (!started_up_) start_up();
    if (!live() || count() == 0) return;
    const float dt = world().clock().delta;
    // The pointer is handled first, so a tap or drag moves the carousel in the same frame. Keys
    // are read last, and their step begins to show with the next frame's easing.
    SelectbyClick();
    Selector(dt);
    TurnTableItem(dt);
    CameraFix(dt);
    auto& in = world().input();
    if (in.key_pressed(nt::Key::Left) || in.key_pressed(nt::Key::Down)) Pressed(false);
    if (in.key_pressed(nt::Key::Right) || in.key_pressed(nt::Key::Up)) Pressed(true);
}

int SelectorManager::item_at(nt::Vec2 screen) const {
    const nt::Camera* c = cam.get();
    if (!c) return -1;
    const nt::Ray ray = c->screen_ray(screen);
    int best = -1;
    float nearest = std::numeric_limits<float>::max();
    for (int i = 0; i < count(); ++i) {
        nt::Object* item = Items[static_cast<std::size_t>(i)].get();
        if (!item || !item->active_in_hierarchy()) continue;
        for (nt::Model* m : item->get_all_in_children<nt::Model>()) {
            if (!m->drawable()) continue;
            // The nearest hit over all items wins, so an item in front covers those behind it.
            // Boxes are tested, not triangles, so a tap just beside a thin shape can still count.
            const float t = ray_box(ray, model_box(*m));
            if (t >= 0 && t < nearest) {
                nearest = t;
                best = i;
            }
        }
    }
    return best;
}

void SelectorManager::SelectbyClick() {
    auto& pointers = world().input().pointers();
    if (pointers.empty()) return;
    const nt::Pointer& p = pointers.front();
    // A press on a widget starts nothing here, so a button above the carousel does not also drag
    // it. The values kept at the press are what the whole drag is measured from.
    if (p.pressed && !nt::pointer_over_widget(world())) {
        pointer_down_ = true;
        dragged_ = false;
        startPointer = p.position;
        startRot = rot;
        startPos = transform().local_position();
    }
    if (!pointer_down_) return;
    if (p.down) {
        Deltamouse = p.position - startPointer;
        // Once past 8 pixels it stays a drag, even if the pointer comes back; a shorter move ends
        // as a tap.
        if (glm::length(Deltamouse) > kDragThreshold) dragged_ = true;
        if (dragged_) {
            // rot is in degrees on a ring but a length on a line, hence the separate factor. With
            // a positive DragSpeed, moving left raises rot toward higher indices.
            rot = startRot - Deltamouse.x * DragSpeed * (angle > 0 ? 1.0f : 0.02f);
            apply_rot();
        }
    }
    if (p.released || !p.down) {
        pointer_down_ = false;
        if (dragged_) {
            // The drag leaves the item nearest the front selected.
            const int n = count();
            const float step = angle > 0 ? angle : glm::length(linear) * distance;
            // On a ring of 8 the step is 45: rot 130 gives 2.89 and rounds to 3, while rot -50
            // gives -1.11, rounds to -1 and wraps to 7. A step of 0 cannot be divided by, so the
            // selection stays.
            const int nearest = step > 0 ? static_cast<int>(std::lround(rot / step)) : IndexSelected;
            IndexSelected = ((nearest % n) + n) % n;
            if (angle > 0) rot = nt::delta_angle(0, rot); // keep the yaw small
            UpdateValues();
        } else if (int hit = item_at(p.position); hit >= 0) {
            // A tap on the selected item runs its action; a tap on another one only selects it.
            if (hit == IndexSelected) Action();
            else {
                IndexSelected = hit;
                UpdateValues();
            }
        }
        dragged_ = false;
    }
}

float SelectorManager::target_rot() const {
    if (angle > 0) return angle * static_cast<float>(IndexSelected);
    // With radius 4 and linear (1, 0, 0), distance is 2, so item 3 needs a shift of 6, the same
    // offset slot_position gave it.
    return glm::length(linear) * distance * static_cast<float>(IndexSelected);
}

void SelectorManager::apply_rot() {
    if (angle > 0) {
        // Item i was turned by plus i steps in its slot, so a yaw of minus i steps brings it to
        // the front, facing forward.
        transform().set_local_rotation(base_rotation_ * nt::euler_degrees({0, -rot, 0}));
    } else {
        const nt::Vec3 dir = glm::length(linear) > 0 ? glm::normalize(linear) : nt::Vec3(0.0f);
        transform().set_local_position(base_position_ - dir * rot);
    }
}

void SelectorManager::Selector(float dt) {
    if (pointer_down_ && dragged_) return;
    const float target = target_rot();
    // The share of the gap closed depends on elapsed time, not on the number of frames: two
    // half-length frames cover as much as one full frame.
    const float k = 1.0f - std::exp(-SelectionSpeed * dt);
    // A ring takes the shorter way round: from 315 to 0 degrees it goes on by 45 instead of back
    // by 315.
    if (angle > 0) rot += nt::delta_angle(rot, target) * k;
    else rot += (target - rot) * k;
    apply_rot();
}

void SelectorManager::TurnTableItem(float dt) {
    SelectorEditor* layout = circleS.get();
    for (int i = 0; i < count(); ++i) {
        nt::Object* item = Items[static_cast<std::size_t>(i)].get();
        if (!item) continue;
        const float rest = layout ? layout->slot_yaw(i) : 0.0f;
        nt::Transform& t = item->transform();
        const float ease = 1.0f - std::exp(-6.0f * dt);
        if (i == IndexSelected && RotateItem) {
            // Multiplying from the left turns the item about the carousel's axes, not about its
            // own turned ones.
            t.set_local_rotation(nt::euler_degrees(RotationVector * (RotationItem * dt)) * t.local_rotation());
        } else {
            // Items that do not spin ease back to their slot's yaw, which undoes the turn they
            // gained while selected.
            const nt::Quat home = nt::euler_degrees({0, rest, 0});
            t.set_local_rotation(glm::slerp(t.local_rotation(), home, ease));
        }
        // The selection stands out: the others step back to a smaller size.
        const float size = i == IndexSelected ? 1.0f : kNeighbourScale;
        const float now = t.local_scale().x;
        t.set_local_scale(nt::Vec3(now + (size - now) * ease));
    }
}

void SelectorManager::CameraFix(float dt) {
    nt::Camera* c = cam.get();
    if (!c || !FrameCamera) return;
    // Back off for large items, come closer for small ones.
    float want = 0;
    if (nt::Object* item = IndexSelected < count() ? Items[static_cast<std::size_t>(IndexSelected)].get() : nullptr) {
        // The look's own size does not change while the item turns; a plain item uses its box.
        nt::Vec3 extent(0.0f);
        if (const WeaponLook* look = item->get<WeaponLook>()) {
            extent = look->size() * look->shown_scale();
        } else {
            nt::Bounds b;
            for (nt::Model* m : item->get_all_in_children<nt::Model>()) b.grow(model_box(*m));
            if (!b.empty()) extent = b.size();
        }
        if (extent.y > 0) {
            // Keep the item at about half the view's height.
            const float size = std::max(extent.y, std::max(extent.x, extent.z) * 0.9f);
            const float half_fov = glm::radians(c->field_of_view * 0.5f);
            // The view is 2 * d * tan(half_fov) high at distance d, so here size fills 55 percent
            // of it. A 60 degree view and size 2 give about 3.15; with front_distance_ 4, want is
            // about -0.85, inside the limits.
            const float distance = size / (0.55f * 2.0f * std::tan(half_fov));
            want = glm::clamp(distance - front_distance_, -1.4f, 1.6f);
        }
    }
    // When nothing could be measured, want is still 0 and the camera eases back to its initial
    // place.
    cam_back_ += (want - cam_back_) * (1.0f - std::exp(-4.0f * dt));
    // Along the line from the front slot, so the item keeps its place on the screen.
    const nt::Vec3 away = front_distance_ > 0 ? (InitialPosCam - front_) / front_distance_ : -c->transform().forward();
    // Built from InitialPosCam each frame, not from the current position, so the offsets do not
    // add up.
    c->transform().set_position(InitialPosCam + away * cam_back_);
}

} // namespace game
