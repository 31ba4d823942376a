// The item shop: the item table, equipping at most two items and storing them, the rows' tap
// areas as the list scrolls, the back button, and the purchase window.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/menus/menus.h"
#include "game/services/storage.h"
#include "tests/menu_world.h"
#include "game/core/pools.h"

namespace rf::test {
namespace {

// Tests the shop list and its purchase window by setting coins, ownership and scroll directly in
// the game state, then running menu_item or window_buy_item one step at a time. A tap on an
// unowned row puts an overlay name into m->menu, which is what makes window_buy_item act; a press
// there spends the coins and marks the item bought. A tap on an owned row equips it instead.
// Results are read from the game state, from the sprites and texts drawn, and from the key-value
// store, which has to agree with the state.
struct ShopWorld : MenuWorld {
    // Rows lie 155 apart going down: unscrolled, row 0 is at 165, row 1 at 10 and row 4 at -455. A
    // scroll of 400 brings row 4 up to -55.
    double row_y(int i) const { return m->scroll_y + 165 - 155 * i; }
    // A release on the middle of row i's button area.
    void tap_row(int i) {
        // The area spans x 348.75 to 448.75 and reaches from 50 below the row's y to 100 above it,
        // so its middle is 25 above that y.
        release(398.75, row_y(i) + 25);
        step(menu_item);
    }
    // Marks the item in the game state only; the store is not written.
    void own(int i) { at(m->item_plus, i).bought = "on"; }
    // select is -1 for an item that is not equipped. Any other value is the stamp of its
    // equipping, which decides the item dropped when a third one comes.
    std::set<int> equipped() const {
        std::set<int> out;
        for (int i = 0; i < kItemPlus; ++i)
            if (at(m->item_plus, i).select != -1) out.insert(i);
        return out;
    }
    int stored(std::string_view key) { return platform.store.get_int(key); }
    // Opens the purchase window of item i and lets it appear fully.
    void open_window(int i) {
        // The window counts menu_effect up by one a step and its last pieces appear at step 77, so
        // 80 steps from 0 show all of it.
        m->menu = "buy item " + std::to_string(i);
        m->menu_effect = 0;
        for (int s = 0; s < 80; ++s) step(window_buy_item);
    }
    // The window acts on the press, unlike the rows of the list. Call open_window first: without
    // an item's overlay in m->menu the step does nothing.
    void press_buy() {
        press(-129, -277);
        step(window_buy_item);
    }
};

TEST(BuscaItem, AnswersTheTableExactly) {
    struct Row {
        std::string_view tittle, desc, cost, name;
    };
    const Row rows[5] = {
        {"Double Coin", " Best way to increase your coins collection", "5000", "Power Fire"},
        {"Population", " Increase your population units \n for just 4 cell of energy", "10000",
         "Range"},
        {"Cavarly Speed Up", " Cavarly units increase their speed \n for 30% more", "15000",
         "Coin Magnet"},
        {"Warrior Power Up ", " Generate critical damage to Giants \n from your warriors",
         "10000", "Speed Fire"},
        {"Range ", " Make your Archers shoots arrow \n even more far away!", "20000",
         "Lucky bingo"},
    };
    // The columns differ in the key they take: "tittle" and "desc" the bare index, "name" the
    // overlay, "cost" both. Texts are compared character by character, so the leading and trailing
    // blanks in the rows above count.
    for (int i = 0; i < 5; ++i) {
        const std::string k = std::to_string(i), overlay = "buy item " + k;
        EXPECT_EQ(busca_item("tittle", k), rows[i].tittle) << i;
        EXPECT_EQ(busca_item("desc", k), rows[i].desc) << i;
        EXPECT_EQ(busca_item("cost", k), rows[i].cost) << i;
        EXPECT_EQ(busca_item("cost", overlay), rows[i].cost) << i;
        EXPECT_EQ(busca_item("name", overlay), rows[i].name) << i;
    }
}

TEST(BuscaItem, AnyOtherQuestionIsEmpty) {
    struct Case {
        std::string_view kF, k2F;
    };
    // Keys are matched whole and not read as numbers: "buy item 01" is not item 1 and " 0" is not
    // item 0. Index 5 is one past the last item.
    for (Case c : {Case{"name", "0"}, Case{"tittle", "buy item 0"}, Case{"desc", "buy item 1"},
                   Case{"cost", "5"}, Case{"cost", "buy item 5"}, Case{"cost", ""},
                   Case{"cost", "buy item 01"}, Case{"cost", "buy item "}, Case{"desc", "-1"},
                   Case{"title", "0"}, Case{"Cost", "0"}, Case{"cost", " 0"},
                   Case{"name", "buy item 9"}})
        EXPECT_EQ(busca_item(c.kF, c.k2F), "") << c.kF << " / " << c.k2F;
}

TEST(ShopEquip, KeepsTheTwoNewestAndStoresThemInSlotOrder) {
    struct Case {
        const char* name;
        std::vector<int> taps;
        std::set<int> equipped;
        int select1, select2;
    };
    // In the taps 0, 2, 0, 4 the second tap on 0 gives it a newer stamp than 2 has, so 4 pushes
    // out 2 and {0, 4} is left. Without the new stamp 0 would have gone.
    const Case cases[] = {
        {"one item", {3}, {3}, 3, -1},
        {"a third drops the oldest", {0, 2, 4}, {2, 4}, 2, 4},
        {"stored in slot order, not equip order", {4, 1}, {1, 4}, 1, 4},
        {"a re-tap makes the item newest", {0, 2, 0, 4}, {0, 4}, 0, 4},
        {"a re-tap keeps the set", {1, 3, 1, 1}, {1, 3}, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopWorld w;
        for (int i = 0; i < 5; ++i) w.own(i);
        for (int i : c.taps) {
            w.m->fps += 50;  // later taps, later stamps
            w.tap_row(i);
            EXPECT_TRUE(w.heard_button());
            EXPECT_EQ(w.m->menu, "") << "an owned item opens no window";
        }
        EXPECT_EQ(w.equipped(), c.equipped);
        // The first key gets the lower index and the second the higher, whatever the order of the
        // taps. With one item equipped the second holds -1.
        EXPECT_EQ(w.stored("item plus select 1"), c.select1);
        EXPECT_EQ(w.stored("item plus select 2"), c.select2);
    }
}

TEST(ShopEquip, AfterARestartTheRestoredSelectionsAreTheOldest) {
    ShopWorld w;
    // The ownership keys count from 1, so item 0 is "item plus 1", while the two select keys hold
    // indexes that count from 0.
    for (int i = 0; i < 5; ++i) storage_str_set(*w.m, "item plus " + std::to_string(i + 1), "on");
    storage_int_set(*w.m, "item plus select 1", 1);
    storage_int_set(*w.m, "item plus select 2", 3);
    storage_inicio(*w.m);
    ASSERT_EQ(w.equipped(), (std::set<int>{1, 3}));

    // Equipping item 0 would make three. Item 1, restored from the first select key, counts as the
    // oldest, so it is dropped and the stored pair becomes 0 and 3.
    w.tap_row(0);
    EXPECT_EQ(w.equipped(), (std::set<int>{0, 3})) << "item 1 had stamp 1, the oldest";
    EXPECT_EQ(w.stored("item plus select 1"), 0);
    EXPECT_EQ(w.stored("item plus select 2"), 3);
}

TEST(ShopRows, TapAreasFollowTheScrolledRows) {
    for (double scroll : {0.0, 155.0, 400.0}) {
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE("scroll " + std::to_string(scroll) + " row " + std::to_string(i));
            ShopWorld w;
            w.m->scroll_y = scroll;
            // With scroll 155, row 1 has y 165 and its area runs from 115 to 265. Neighbouring
            // areas are 5 apart, so a tap on one row's edge cannot land in the next row.
            const double y = w.row_y(i);
            // The area's edges belong to no row.
            for (double ey : {y - 50, y + 100}) {
                w.release(398.75, ey);
                w.step(menu_item);
                EXPECT_EQ(w.m->menu, "") << "edge at " << ey;
            }
            for (double ex : {348.75, 448.75}) {
                w.release(ex, y + 25);
                w.step(menu_item);
                EXPECT_EQ(w.m->menu, "") << "edge at x " << ex;
            }
            // Just inside the lower left corner, 0.25 from one edge and 1 from the other. The edge
            // taps before it opened nothing, so this tap alone sets the menu.
            w.release(349, y - 49);
            w.step(menu_item);
            EXPECT_EQ(w.m->menu, "buy item " + std::to_string(i));
            EXPECT_EQ(w.m->menu_effect, 0);
            EXPECT_TRUE(w.heard_button());
        }
    }
}

TEST(ShopRows, BuyAndEquipAnswerTheReleaseNotThePress) {
    ShopWorld w;
    w.own(1);
    // Row 0 is unowned and row 1 is owned, so a press is tried on both answers, buying and
    // equipping.
    w.press(398.75, w.row_y(0) + 25);
    w.step(menu_item);
    w.press(398.75, w.row_y(1) + 25);
    w.step(menu_item);
    EXPECT_EQ(w.m->menu, "");
    EXPECT_TRUE(w.equipped().empty());
    EXPECT_FALSE(w.heard_button());
}

TEST(ShopRows, ABuyTapWhileAWindowIsOpenSwitchesItAndRestartsIt) {
    ShopWorld w;
    w.open_window(2);
    ASSERT_GT(w.m->menu_effect, 70);
    w.m->scroll_y = 400;
    // tap_row runs menu_item alone, so menu_effect stays at 0 until window_buy_item counts its
    // first step below.
    w.tap_row(4);
    EXPECT_EQ(w.m->menu, "buy item 4");
    EXPECT_EQ(w.m->menu_effect, 0);
    w.step(window_buy_item);
    EXPECT_EQ(w.m->menu_effect, 1);
    EXPECT_TRUE(w.quads("window simple").empty()) << "the new window starts from nothing";
}

TEST(ShopRows, RowsAppearOneAfterAnother) {
    // Row 2 (i = 2): cell from step 12, button from 22, texts from 32; every icon from 26.
    struct Case {
        double e;
        bool cell, button, texts, icon;
    };
    for (Case c : {Case{11, false, false, false, false}, Case{12, true, false, false, false},
                   Case{21, true, false, false, false}, Case{22, true, true, false, false},
                   Case{26, true, true, false, true}, Case{31, true, true, false, true},
                   Case{32, true, true, true, true}}) {
        SCOPED_TRACE(c.e);
        ShopWorld w;
        // The step counts section_effect up before it draws, so starting from e - 1 makes this one
        // step e.
        w.m->section_effect = c.e - 1;
        w.step(menu_item);
        const double y = w.row_y(2);
        bool cell = false, button = false, icon = false;
        // Frame 0 is the row's cell and frame 1 its buy button; comparing y picks row 2 out of the
        // five.
        for (const class8_plane* p : w.quads("menu item")) {
            if (p->frame == 0 && p->yy == y) cell = true;
            if (p->frame == 1 && p->yy == y) button = true;
        }
        for (const class8_plane* p : w.quads("skill2", 2)) icon = icon || p->yy == y + 5;
        EXPECT_EQ(cell, c.cell);
        EXPECT_EQ(button, c.button);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(w.shows_text("Cavarly Speed Up"), c.texts);
        EXPECT_EQ(w.shows_text("coins 15000"), c.texts);
    }
}

TEST(ShopRows, ButtonsFollowOwnershipAndEquipment) {
    ShopWorld w;
    // Items 1 and 3 are the two that cost 10000, so the price looked for below can only come from
    // an owned row.
    w.own(1);
    w.own(3);
    w.m->item_plus[3].select = 500;
    w.m->section_effect = 60;
    w.step(menu_item);
    std::set<double> buy_rows, equipped_rows;
    for (const class8_plane* p : w.quads("menu item", 1)) buy_rows.insert(p->yy);
    for (const class8_plane* p : w.quads("menu item", 2)) equipped_rows.insert(p->yy);
    // Row 1 is in neither set: an item that is owned but not equipped shows neither the buy frame
    // nor the equipped one.
    EXPECT_EQ(buy_rows, (std::set<double>{w.row_y(0), w.row_y(2), w.row_y(4)}));
    EXPECT_EQ(equipped_rows, (std::set<double>{w.row_y(3)}));
    // Owned items still show their price.
    EXPECT_TRUE(w.shows_text("coins 10000"));
    for (const class8_plane* p : w.quads("menu item")) {
        EXPECT_EQ(p->screen_move, "");
        EXPECT_DOUBLE_EQ(p->w, 75) << "narrowed to three quarters";
    }
}

TEST(ShopBack, ThePressLeavesOnlyWithNoWindowOpen) {
    struct Case {
        const char* name;
        bool down;
        std::string menu;
        double x, y;
        std::string section;
    };
    // The back button answers the press, where the rows answer the release. x 177 lies on the edge
    // of its area, which does not count as inside.
    const Case cases[] = {
        {"press", true, "", 0, -280, "home"},
        {"press at the area's edge", true, "", 177, -280, "item"},
        {"release", false, "", 0, -280, "item"},
        {"press through a purchase window", true, "buy item 1", 0, -280, "item"},
        {"press through the gold window", true, "free gold", 0, -280, "item"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopWorld w;
        // Starts away from 0, so that the reset on the way home can be seen.
        w.m->section_effect = 40;
        w.m->menu = c.menu;
        if (c.down) w.press(c.x, c.y);
        else w.release(c.x, c.y);
        w.step(menu_item);
        EXPECT_EQ(w.m->section, c.section);
        if (c.section == "home") {
            EXPECT_EQ(w.m->section_effect, 0);
            EXPECT_TRUE(w.heard_button());
        }
    }
}

TEST(PurchaseWindow, BuysWithEnoughCoinsAndStoresThePurseFirst) {
    struct Case {
        int item;
        double gold;
        bool buys;
        double after;
    };
    // A purse equal to the price is enough and one coin less is not. 20000.5 less 20000 leaves 0.5
    // in memory, while the store, which holds whole numbers, gets 0.
    for (Case c : {Case{0, 5000, true, 0}, Case{4, 20000.5, true, 0.5}, Case{2, 30000, true, 15000},
                   Case{4, 19999, false, 19999}, Case{1, 0, false, 0}}) {
        SCOPED_TRACE("item " + std::to_string(c.item) + " with " + std::to_string(c.gold));
        ShopWorld w;
        w.m->gold = c.gold;
        // The store starts with the same purse, so a refused purchase has to leave both as they
        // were.
        storage_int_set(*w.m, "gold", c.gold);
        w.open_window(c.item);
        const std::string key = "item plus " + std::to_string(c.item + 1);
        w.press_buy();
        EXPECT_TRUE(w.heard_button()) << "the BUY area sounds, bought or not";
        EXPECT_EQ(w.m->gold, c.after);
        EXPECT_EQ(w.platform.store.get_int("gold"), static_cast<int>(c.after));
        EXPECT_EQ(at(w.m->item_plus, c.item).bought, c.buys ? "on" : "");
        EXPECT_EQ(w.platform.store.get_string(key), c.buys ? "on" : "");
        // A purchase closes the window; a refused one leaves it open on the same item.
        EXPECT_EQ(w.m->menu, c.buys ? "" : "buy item " + std::to_string(c.item));
    }
}

// Records the order of the writes to the store.
class OrderStore final : public platform::KeyValueStore {
public:
    // Borrows the inner store, which must outlive this wrapper.
    explicit OrderStore(platform::KeyValueStore& inner) : inner_(inner) {}
    std::int32_t get_int(std::string_view k) override { return inner_.get_int(k); }
    std::string get_string(std::string_view k) override { return inner_.get_string(k); }
    // Writes are logged by key and then passed on, so the game still finds its values; reads are
    // passed on without a log entry.
    void set_int(std::string_view k, std::int32_t v) override {
        keys.emplace_back(k);
        inner_.set_int(k, v);
    }
    void set_string(std::string_view k, std::string_view v) override {
        keys.emplace_back(k);
        inner_.set_string(k, v);
    }
    bool has(std::string_view k) override { return inner_.has(k); }
    std::vector<Entry> entries() override { return inner_.entries(); }
    std::vector<std::string> keys;

private:
    platform::KeyValueStore& inner_;
};

TEST(PurchaseWindow, PaysBeforeTheItemIsStored) {
    ShopWorld w;
    w.m->gold = 10000;
    w.open_window(3);
    // Put in place only after the window has opened, so keys holds just the writes of the
    // purchase. With the purse written first, a run that ends between the two writes has taken the
    // coins without storing the item, and never the reverse.
    OrderStore order(w.platform.store);
    w.m->pf.store = &order;
    w.press_buy();
    EXPECT_EQ(order.keys, (std::vector<std::string>{"gold", "item plus 4"}));
}

TEST(PurchaseWindow, SaysSorryWithTheFullPriceAndNoBuyButton) {
    ShopWorld w;
    w.m->gold = 19000;
    // 19000 is only 1000 short, yet the text names the whole price. Among the window's sprites
    // frame 1 is the BUY button and frame 2 the CLOSE button.
    w.open_window(4);
    EXPECT_TRUE(w.shows_text("    Sorry, you need \n 20000 coins to buy \n Range Item"));
    EXPECT_TRUE(w.quads("window simple", 1).empty());
    EXPECT_FALSE(w.shows_text("BUY"));
    EXPECT_TRUE(w.shows_text("CLOSE"));
    EXPECT_EQ(w.quads("window simple", 2).size(), 1u);

    w.m->gold = 20000;  // a reward while the window is open: it offers the item at once
    // The purse is compared with the price on this step again, so the message and the buttons
    // change without the window being reopened.
    w.step(window_buy_item);
    EXPECT_TRUE(w.shows_text("    Do you want to buy \n Range Item"));
    EXPECT_EQ(w.quads("window simple", 1).size(), 1u);
    EXPECT_TRUE(w.shows_text("BUY"));
    EXPECT_TRUE(w.shows_text("Buy Item"));
}

// The window names the item the player tapped, by the title its row shows (trailing blanks
// dropped), in both messages; the table's "name" column holds other items' words.
TEST(PurchaseWindow, NamesTheItemByItsListTitle) {
    const std::string_view names[5] = {"Double Coin", "Population", "Cavarly Speed Up",
                                       "Warrior Power Up", "Range"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const std::string name(names[i]);
        ShopWorld w;
        w.m->gold = 0;
        w.open_window(i);
        const std::string price(busca_item("cost", std::to_string(i)));
        EXPECT_TRUE(w.shows_text("    Sorry, you need \n " + price + " coins to buy \n " + name +
                                 " Item"));
        // 20000 is the highest price in the table, so each of the five items can be bought now;
        // with 0 coins none could.
        w.m->gold = 20000;
        w.step(window_buy_item);
        EXPECT_TRUE(w.shows_text("    Do you want to buy \n " + name + " Item"));
        for (const std::string& t : w.texts())
            EXPECT_EQ(t.find(std::string(busca_item("name", "buy item " + std::to_string(i)))),
                      std::string::npos)
                << "the window still speaks of another item: " << t;
    }
}

TEST(PurchaseWindow, ClosesByCrossOrCloseAndIsDrawnOnceMoreThen) {
    struct Case {
        const char* name;
        double x, y;
        double after;  // steps the window was open before the tap
    };
    // The third case taps on step 4, before the first sprite comes at step 16: the cross answers
    // at its place although it is not drawn yet.
    for (Case c : {Case{"cross", 237, 297, 80}, Case{"CLOSE", 155, -277, 80},
                   Case{"cross before it shows", 237, 297, 3}}) {
        SCOPED_TRACE(c.name);
        ShopWorld w;
        // More than the price of item 0, so a closing tap taken for BUY would show in the purse
        // and in bought.
        w.m->gold = 99999;
        w.m->menu = "buy item 0";
        for (int s = 0; s < c.after; ++s) w.step(window_buy_item);
        const std::size_t before = w.quads("window simple").size();
        w.press(c.x, c.y);
        w.step(window_buy_item);
        EXPECT_EQ(w.m->menu, "");
        EXPECT_TRUE(w.heard_button());
        EXPECT_EQ(w.quads("window simple").size(), before) << "drawn on the closing step";
        EXPECT_EQ(w.m->item_plus[0].bought, "");
        EXPECT_EQ(w.m->gold, 99999);
        // The closing step clears menu but still draws the window; from the next step on nothing
        // is left of it.
        w.step(window_buy_item);
        EXPECT_TRUE(w.quads("window simple").empty());
        EXPECT_TRUE(w.texts().empty());
    }
}

TEST(PurchaseWindow, PiecesAppearOnTheirSteps) {
    // Step m of the window: what is drawn (the gold window shares the timeline).
    struct Case {
        double m;
        std::size_t sprites;
        std::size_t texts;
    };
    for (Case c : {Case{15, 0, 0}, Case{16, 1, 0}, Case{34, 2, 0}, Case{41, 2, 2},
                   Case{52, 3, 2}, Case{70, 4, 2}, Case{76, 4, 2}, Case{77, 4, 4}}) {
        SCOPED_TRACE(c.m);
        ShopWorld w;
        // Exactly the price of item 0, so the window offers the item. A smaller purse would leave
        // out the BUY button and its text, and the last counts would be lower.
        w.m->gold = 5000;
        w.m->menu = "buy item 0";
        // The window adds one to menu_effect before it draws, so m - 1 here makes the next step
        // number m.
        w.m->menu_effect = c.m - 1;
        w.step(window_buy_item);
        EXPECT_EQ(w.quads("window simple").size(), c.sprites);
        EXPECT_EQ(w.texts().size(), c.texts);
        for (const class8_plane& p : w.m->plane) {
            if (p.o != "on") continue;
            EXPECT_EQ(p.screen_move, "");
        }
    }
}

TEST(PurchaseWindow, OnlyTheFiveOverlaysOpenIt) {
    for (std::string_view menu : {"", "free gold", "buy item 5", "buy item", "buy item 00"}) {
        ShopWorld w;
        w.m->menu = menu;
        w.m->gold = 1e6;
        // The press is on the BUY button's place with coins for any item, so an overlay name
        // wrongly accepted would show at once: menu_effect would count up to 1.
        w.press(-129, -277);
        w.step(window_buy_item);
        EXPECT_EQ(w.m->menu_effect, 0) << menu;
        EXPECT_EQ(w.m->gold, 1e6) << menu;
        EXPECT_TRUE(w.quads("window simple").empty()) << menu;
    }
}

}  // namespace
}  // namespace rf::test
