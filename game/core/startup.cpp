/*
 * Takes a constructed Main to the point where its scripts are running. start_scene calls
 * main_start first, which links the scripts, resets the pools and loads the sheets, and goes on to
 * the other scripts only if that worked. A failed load ends the chain with the resource loader's
 * last error, leaving the world partly set up. find_sprite later searches the catalogue filled
 * here.
 */
#include "game/core/startup.h"

#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"

namespace rf {

// Each index is a slot of m.sprite and there are gaps: no row has 5 or 8 to 17, so those entries
// stay unfilled. The row count must match the array size, since a missing row would leave a null
// nick to be copied into a string.
const CatalogueEntry kCatalogue[34] = {
    {1, "unit warrior", "player/unit warrior"},
    {2, "unit archer", "player/unit archer"},
    {3, "unit cavarly", "player/unit cavarly"},
    {4, "unit giant", "player/unit giant"},
    {6, "unit bomber", "player/unit bomber"},
    {7, "unit dragon", "player/unit dragon"},
    {18, "item3", "item3"},
    {19, "logo", "logo"},
    {20, "item2", "item2"},
    {21, "item1", "item1"},
    {22, "drawpoint", "drawpoint"},
    {24, "skill bar", "skill bar"},
    {25, "bar", "bar"},
    {26, "UI config", "UI-config"},
    {27, "energy", "energy"},
    {30, "bg tree 2", "bg-tree-2"},
    {33, "coin", "coin"},
    {34, "poring", "poring"},
    {35, "cursor", "cursor"},
    {36, "skill1", "skill1"},
    {37, "skill2", "skill2"},
    {38, "medal", "medal1"},
    {40, "bgA1", "bg/bgA1"},
    {41, "bgA2", "bg/bgA2"},
    {42, "bgB1", "bg/bgB1"},
    {43, "bgB2", "bg/bgB2"},
    {44, "bgC1", "bg/bgC1"},
    {45, "bgC2", "bg/bgC2"},
    {46, "bgD1", "bg/bgD1"},
    {47, "bgD2", "bg/bgD2"},
    {52, "menu test", "menu/home"},
    {53, "menu item", "menu/item"},
    {54, "menu top", "menu/top"},
    {55, "window simple", "menu/window simple"},
};

namespace {
template <class Pool>
void fill(Pool& pool) {
    for (auto& record : pool) record = typename Pool::value_type{};
}
}  // namespace

bool main_start(Main& m, std::string& error) {
    m.class_function = &m.function;
    m.class_ads = &m.ads;

    m.GO_plane1B = m.GO_plane1;
    m.MyCanvasB = m.MyCanvas;
    m.MyTextB = m.MyText;
    m.folderB = m.folder;

    fill(m.plane);
    fill(m.unit);
    fill(m.card);
    fill(m.boton_skill);
    fill(m.fire);
    fill(m.motion);
    fill(m.item_plus);
    fill(m.coin_play);
    fill(m.tree);
    // Room is reserved after the fill, because assigning a fresh record may replace a string's
    // buffer.
    for (class8_plane& p : m.plane) p.text.reserve(kTextRoom);
    for (class8_motion& t : m.motion) t.k.reserve(kTextRoom);

    fill(m.sprite);
    for (const CatalogueEntry& e : kCatalogue) {
        class8_sprite& s = at(m.sprite, e.index);
        s.nick = e.nick;
        s.filled = true;
        if (!m.pf.resources->load_sprites(e.path, s.sprite)) {
            error = m.pf.resources->last_error();
            return false;
        }
    }
    return true;
}

bool start_scene(Main& m, std::string& error) {
    if (!main_start(m, error)) return false;
    if (!m.sound.start()) {
        error = m.pf.resources->last_error();
        return false;
    }
    m.function.start();
    m.ads.start();
    return true;
}

// Scans upward by text on every call: "poring" is compared with the filled entries before it, then
// gives 34.
int find_sprite(const Main& m, std::string_view nick) {
    for (int i = 0; i < kSprites; ++i) {
        const class8_sprite& s = at(m.sprite, i);
        if (s.filled && text_is(s.nick, nick)) return i;
    }
    return -1;
}

}  // namespace rf
