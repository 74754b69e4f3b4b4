#pragma once
// The cross-promotion panel: shows one entry at a time, each promoting another game of the
// studio; moves on every 7 s, on its Next button and on the Escape key; a tap on the entry
// opens that game's store page, and an opened game is never promoted again. Each creation
// starts one entry further than the last. All state between visits is in the store.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

// On each entry object: the store product id of the promoted game.
class poutacID : public nt::Component {
    NT_COMPONENT(poutacID)
public:
    std::string ID_hry;
};

class Poutac : public nt::Component {
    NT_COMPONENT(Poutac)
public:
    std::vector<nt::ObjRef> poutac;  // the entries; emptied once their game was opened
    std::vector<std::string> ID_hry; // product id of each entry's game
    bool amazon = false;             // inert: creation and Next do nothing
    bool reset = false;              // set at creation when the keys were initialised
    bool tizen = false;              // open pages with the tizenstore scheme
    bool automatika = false;         // build the entries from the children when enabled
    nt::ObjRef GUI2D;                // shown and hidden with the panel (optional)

    void on_enable() override;
    void on_start() override;
    void on_frame() override;
    void on_disable() override;

    void Odkliknuto();
    void NextReklama();
    void invisible();
    void poutacRandom();
    void ShowAd();

    int shown_index() const { return Index; }

private:
    void Kontrola();
    // Counts the opened entries into cislo; true when every entry is opened.
    bool all_opened();
    void empty_opened();
    void hide_panel();
    nt::Object* entry(int i) const;

    int Index = 0;
    int Index2 = 0;
    int PocetPoutacu = 0;
    int PoutacIndex = 0;
    int cislo = 0;
};

} // namespace game
