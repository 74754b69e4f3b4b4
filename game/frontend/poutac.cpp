/*
 * Rotates through a list of promotion entries, showing one at a time for 7 s. The position and a
 * flag per opened entry live in the store, so the rotation continues across starts and skips
 * entries already opened. Each change empties the opened entries, lets Kontrola step past the
 * gaps, then has ShowAd display the result and queue NextReklama. Once every entry is opened, the
 * panel is hidden.
 */
#include "game/frontend/poutac.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/services/services.h"
#include "game/shared/pref_keys.h"

namespace game {

NT_DESCRIBE(poutacID, nt::Component) { NT_FIELD(ID_hry); }

NT_DESCRIBE(Poutac, nt::Component) {
    NT_FIELD(poutac);
    NT_FIELD(ID_hry);
    NT_STATE(Index);
    NT_STATE(Index2);
    NT_STATE(PocetPoutacu);
    NT_STATE(PoutacIndex);
    NT_FIELD(amazon);
    NT_FIELD(reset);
    NT_FIELD(tizen);
    NT_STATE(cislo);
    NT_FIELD(automatika);
    NT_FIELD(GUI2D);
    b.method("Odkliknuto", &Poutac::Odkliknuto);
    b.method("NextReklama", &Poutac::NextReklama);
    b.method("invisible", &Poutac::invisible);
    b.method("poutacRandom", &Poutac::poutacRandom);
    b.method("ShowAd", &Poutac::ShowAd);
}

nt::Object* Poutac::entry(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= poutac.size()) return nullptr;
    return poutac[static_cast<std::size_t>(i)].get();
}

void Poutac::on_enable() {
    if (!automatika) return;
    const auto& kids = transform().children();
    // Slot i takes child i + 1, leaving out the first child and the last two: six children give
    // three slots, for children 1 to 3. With fewer than three children, n is negative and both
    // lists end up empty.
    const int n = static_cast<int>(kids.size()) - 3;
    poutac.assign(static_cast<std::size_t>(std::max(n, 0)), nt::ObjRef());
    ID_hry.assign(static_cast<std::size_t>(std::max(n, 0)), std::string());
    for (int i = 0; i < n; ++i) {
        nt::Object& child = *kids[static_cast<std::size_t>(i) + 1];
        // A skipped child leaves its slot empty instead of closing the gap, so both lists keep
        // matching indices.
        if (child.name() == "X" || child.name() == "Next" || child.name() == "Image") continue;
        poutac[static_cast<std::size_t>(i)] = nt::ObjRef(&child);
        if (auto* id = child.get<poutacID>()) ID_hry[static_cast<std::size_t>(i)] = id->ID_hry;
    }
}

bool Poutac::all_opened() {
    auto& store = world().store();
    cislo = 0;
    for (int i = 0; i < PocetPoutacu; ++i)
        if (store.get_int(vypnout_key(i)) == 1) ++cislo;
    // An empty list also counts as all opened, 0 of 0, so the panel hides.
    return cislo >= PocetPoutacu;
}

// Indexes poutac without a range check, so PocetPoutacu must equal the list's size; the callers
// set it first.
void Poutac::empty_opened() {
    auto& store = world().store();
    for (int i = 0; i < PocetPoutacu; ++i)
        if (store.get_int(vypnout_key(i)) == 1) poutac[static_cast<std::size_t>(i)] = nt::ObjRef();
}

void Poutac::hide_panel() {
    if (GUI2D) GUI2D->set_active(false);
    object().set_active(false);
}

void Poutac::on_start() {
    if (amazon || automatika) return;
    auto& store = world().store();
    // While the stored Updates value is 0, the opened flags and positions are cleared, and storing
    // 1 keeps later starts from doing it again.
    if (store.get_int(keys::Updates) == 0) {
        reset = true;
        store.set_int(keys::Updates, 1);
        store.erase(keys::Update);
    } else {
        reset = false;
    }
    PocetPoutacu = static_cast<int>(poutac.size());
    if (reset) {
        for (int i = 0; i < PocetPoutacu; ++i) store.set_int(vypnout_key(i), 0);
        store.set_int(keys::poutac, 0);
        store.set_int(keys::index, 0);
        store.set_int(keys::indexNahoda, 0);
    }
    if (GUI2D) GUI2D->set_active(true);
    if (all_opened()) {
        hide_panel();
        return;
    }
    // Sets the stored poutac value to 1 after a second. A start that reads 0 therefore begins at
    // entry 0, and later ones advance by one.
    invoke("poutacRandom", 1.0f);
    PoutacIndex = store.get_int(keys::poutac);
    if (PoutacIndex == 1) {
        Index2 = store.get_int(keys::indexNahoda) + 1;
        // Cycles through 0, 1 and 2: a stored 2 becomes 3 and wraps to 0.
        if (Index2 >= 3) Index2 = 0;
        store.set_int(keys::indexNahoda, Index2);
        Index = store.get_int(keys::index) + 1;
        if (Index >= PocetPoutacu || Index < 0) Index = 0; // a stored index outside the list starts over
        store.set_int(keys::index, Index);
    } else if (PoutacIndex == 0) {
        Index = 0;
        store.set_int(keys::index, Index);
    }
    // Has to run before Kontrola, which recognises opened entries only by their being empty.
    empty_opened();
    Kontrola();
    invoke("ShowAd", 0.2f);
}

void Poutac::poutacRandom() { world().store().set_int(keys::poutac, 1); }

// One upward pass over the gaps: with four entries, Index 1 and entries 1 and 2 empty, Index moves
// to 2, then 3. Running off the end wraps to 0 without testing that entry; ShowAd deals with it.
void Poutac::Kontrola() {
    for (int i = 0; i < PocetPoutacu; ++i)
        if (Index == i && Index < PocetPoutacu && !entry(Index)) ++Index;
    if (Index >= PocetPoutacu) Index = 0;
    world().store().set_int(keys::index, Index);
}

void Poutac::ShowAd() {
    // Keeps a single timer pending when ShowAd is reached again.
    cancel_invoke("NextReklama");
    invoke("NextReklama", 7.0f);
    // After wrapping, entry 0 may be empty too; with nothing left the panel goes.
    for (int tries = 0; !entry(Index); ++tries) {
        // Bounds the search when every entry is empty: with three entries, the panel is hidden
        // after four fruitless passes.
        if (tries > PocetPoutacu) {
            hide_panel();
            return;
        }
        Kontrola();
        if (!entry(Index)) {
            ++Index;
            if (Index >= PocetPoutacu) Index = 0;
        }
    }
    if (nt::Object* o = entry(Index)) o->set_active(true);
}

void Poutac::NextReklama() {
    if (amazon) return;
    cancel_invoke("NextReklama");
    cislo = 0;
    PocetPoutacu = static_cast<int>(poutac.size());
    // Hides the current entry while Index still refers to it.
    if (nt::Object* o = entry(Index)) o->set_active(false);
    if (all_opened()) {
        hide_panel();
        return;
    }
    auto& store = world().store();
    Index = store.get_int(keys::index) + 1;
    if (Index >= PocetPoutacu || Index < 0) Index = 0;
    store.set_int(keys::index, Index);
    empty_opened();
    Kontrola();
    ShowAd();
}

void Poutac::Odkliknuto() {
    invoke("invisible", 1.0f);
    if (Index < 0 || static_cast<std::size_t>(Index) >= ID_hry.size() || ID_hry[static_cast<std::size_t>(Index)].empty()) {
        world().log().write(object().path(), ": Poutac has no product id for entry ", Index);
    } else {
        const std::string& id = ID_hry[static_cast<std::size_t>(Index)];
        const std::string address = (tizen ? "tizenstore://ProductDetail/" : "market://details?id=") + id;
        if (auto* services = world().subsystem<nt::Services>()) services->open_address(address);
    }
    world().store().set_int(vypnout_key(Index), 1);
}

void Poutac::invisible() {
    if (GUI2D) GUI2D->set_active(false);
    cancel_invoke("invisible");
    cancel_invoke("NextReklama");
    object().set_active(false);
}

void Poutac::on_frame() {
    // Escape moves on to the next entry instead of closing the panel.
    if (world().input().key_pressed(nt::Key::Escape)) NextReklama();
}

void Poutac::on_disable() {
    cancel_invoke("NextReklama");
    // Disabling is final: hide_panel and invisible switch GUI2D off first, because switching this
    // object off destroys it.
    world().destroy(object());
}

} // namespace game
