#include "library/menus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/dos.h"
#include "library/keys.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"
#include "support/fixture.h"
#include "support/screen_cells.h"

using namespace qor;
using namespace screen_cells;
using qor_test::screen_row;
using qor_test::screens_at_waits;
using qor_test::script_keys;

namespace {

constexpr int kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D, kHome = 0x47, kEnd = 0x4F, kPgUp = 0x49,
              kPgDn = 0x51, kCtrlLeft = 0x73, kCtrlRight = 0x74, kIns = 0x52, kF1 = 0x3B, kF2 = 0x3C, kF5 = 0x3F,
              kF10 = 0x44;

// The default colour set: every slot a different attribute.
constexpr uint8_t kSlot1 = 0x70, kSlot2 = 0x79, kSlot3 = 0x74, kSlot4 = 0x7F, kSlot5 = 0x17, kSlot6 = 0x07;

// A menu with the caller's side of the engine's state.
struct menu {
  std::vector<uint8_t> descriptor, grid;
  int rows = 0, cols = 0;
  int mode = menu_standalone, multi = 1;
  int16_t row = 1, col = 1, current = 1, result = -1, key = 0;
  selection_set selection = 0;

  menu(int first_row, int step, const std::vector<menu_column_texts>& columns) {
    descriptor = make_menu_descriptor(first_row, step, columns);
    grid = make_menu_grid(descriptor, rows, cols);
  }
  // Puts the cursor on item g through the grid.
  void at(int g) {
    for (int c = 1; c <= cols; ++c)
      for (int r = 1; r <= rows; ++r)
        if (grid[static_cast<size_t>((c - 1) * rows + r - 1)] == g) {
          row = static_cast<int16_t>(r);
          col = static_cast<int16_t>(c);
        }
    current = static_cast<int16_t>(g);
  }
  int16_t press(int k, bool extended) {
    menu_cursor cursor{.row = row, .col = col, .current = current, .selection = selection};
    menu_key pressed{.extended = extended, .code = static_cast<int16_t>(k)};
    result = menu_select(description(), cursor, pressed);
    take(cursor);
    key = pressed.code;
    return result;
  }
  int16_t ext(int scan) { return press(scan, true); }
  int16_t chr(char c) { return press(static_cast<uint8_t>(c), false); }
  void draw() { draw_menu(description(), {.row = row, .col = col, .current = current, .selection = selection}); }
  menu_description description() const {
    return {.mode = mode, .descriptor = descriptor, .grid = grid, .rows = rows, .cols = cols, .multi = multi};
  }
  void take(const menu_cursor& cursor) {
    row = cursor.row;
    col = cursor.col;
    current = cursor.current;
    selection = cursor.selection;
  }
};

menu pull_down() {
  return menu(3, 1, {{5, {"l - Load   ", "s - Save   ", "F1 - Help  ", "F10 - Exit ", "Files      "}}});
}

std::string text_at(int row, int column, int n) { return screen_row(row).substr(static_cast<size_t>(column - 1), static_cast<size_t>(n)); }

class Menus : public qor_test::library_test {
 protected:
  void SetUp() override {
    library_test::SetUp();
    reset_display();
    qor_test::screen_as_started();
    pointer_settings.key_from_mouse = 0;
    reset_list_select();
  }
};

// ---------------------------------------------------------------- drawing

TEST_F(Menus, ItemsAreDrawnWithTheirHotKeysTheCurrentReversedAndChosenInSlot3) {
  menu m(3, 2, {{5, {"l - Load", "", "F10 - Exit"}}, {30, {"x - Cut", "y - Copy"}}});
  m.current = 4;
  m.selection = 1u << 4;  // item 5 chosen
  m.draw();
  // Item 1: a blank, the hot key in slot 3, the rest and a blank in slot 1.
  EXPECT_EQ(text_at(3, 4, 10), " l - Load ");
  EXPECT_EQ(attr(3, 4), kSlot1);
  EXPECT_EQ(attr(3, 5), kSlot3);
  EXPECT_EQ(attr(3, 6), kSlot1);
  EXPECT_EQ(attr(3, 13), kSlot1);
  // Item 2 is an empty slot: nothing drawn, but item 3 keeps its number and row.
  EXPECT_EQ(ch(5, 4), 0);
  EXPECT_EQ(text_at(7, 4, 12), " F10 - Exit ");
  for (int c = 5; c <= 7; ++c) EXPECT_EQ(attr(7, c), kSlot3) << c;  // "F10" is the hot-key part
  EXPECT_EQ(attr(7, 8), kSlot1);
  // The second column is numbered on: item 4 current, item 5 chosen.
  EXPECT_EQ(text_at(3, 29, 9), " x - Cut ");
  for (int c = 29; c <= 37; ++c) EXPECT_EQ(attr(3, c), kSlot6) << c;
  EXPECT_EQ(text_at(5, 29, 10), " y - Copy ");
  for (int c = 29; c <= 38; ++c) EXPECT_EQ(attr(5, c), kSlot3) << c;
  EXPECT_EQ(screen_state.attribute, kSlot1);
}

// ---------------------------------------------------------------- hot keys

TEST_F(Menus, HotKeysAreCaseExactAndFItemsAnswerToFunctionKeys) {
  struct {
    int key;
    bool extended;
    int16_t result, current;
  } cases[] = {
      {'l', false, menu_stay, 1},      {'L', false, menu_other_key, 2}, {'s', false, menu_stay, 2},
      {kF1, true, menu_stay, 3},       {kF10, true, menu_stay, 4},      {kF2, true, menu_other_key, 2},
      {'F', false, menu_other_key, 2},  // "Files" answers to no character
      {'i' + 10, true, menu_other_key, 2},  // nor to its scan code 115, which is Ctrl-Left
  };
  for (const auto& c : cases) {
    menu m = pull_down();
    if (c.key == 'i' + 10) m.mode = menu_vertical;  // Ctrl-Left cannot move: other key, current kept
    m.at(2);
    EXPECT_EQ(m.press(c.key, c.extended), c.result) << c.key;
    EXPECT_EQ(m.current, c.current) << c.key;
    EXPECT_EQ(m.row, c.current) << c.key;
  }
  // In mode 0 a key that is not the menu's leaves the cursor and draws nothing.
  menu m = pull_down();
  m.at(2);
  std::memset(plat::video(), 0, plat::kVideoBytes);
  EXPECT_EQ(m.chr('L'), menu_other_key);
  EXPECT_EQ(m.current, 2);
  EXPECT_EQ(ch(3, 4), 0);
}

TEST_F(Menus, AHotKeyGoesToTheFirstCellRowByRowAndAnItemWithoutACellIsNotTaken) {
  menu m(2, 1, {{5, {"a", "b"}}, {20, {"c", "d"}}});
  // Item 3 in two cells, (1, 2) and (2, 1); item 4 nowhere.
  m.grid = {1, 3, 3, 0};
  m.at(1);
  EXPECT_EQ(m.chr('c'), menu_stay);
  EXPECT_EQ(m.row, 1);
  EXPECT_EQ(m.col, 2);
  for (int mode : {0, 1, 3}) {
    m.mode = mode;
    m.at(1);
    int16_t want = mode == 1 ? menu_past_end : menu_other_key;
    EXPECT_EQ(m.chr('d'), want) << mode;
    EXPECT_EQ(m.row, 1);
    EXPECT_EQ(m.col, 1);
    EXPECT_EQ(m.current, mode == 0 ? 1 : 0) << mode;  // restored, then cleared when leaving draws
  }
}

// ---------------------------------------------------------------- modes and their results

TEST_F(Menus, EachModeLeavesAsItsTableSays) {
  menu vertical(2, 1, {{5, {"a", "b", "c"}}});
  menu horizontal(2, 1, {{5, {"a"}}, {10, {"b"}}, {15, {"c"}}});
  struct {
    int mode;
    bool across;  // the horizontal menu
    int from;
    int key;
    bool extended;
    int16_t result, current, key_after;
    bool drawn;
  } cases[] = {
      {0, false, 1, kUp, true, menu_stay, 3, kUp, true},  // wraps
      {0, false, 3, kDown, true, menu_stay, 1, kDown, true},
      {0, false, 2, kIns, true, menu_other_key, 2, kIns, false},
      {0, false, 2, 'x', false, menu_other_key, 2, 'x', false},
      {0, false, 2, kF5, true, menu_other_key, 2, kF5, false},
      {1, false, 1, kUp, true, menu_past_start, 0, kUp, true},
      {1, false, 3, kDown, true, menu_past_end, 0, kDown, true},
      {1, false, 1, kPgUp, true, menu_past_start, 0, kUp, true},
      {1, false, 3, kPgDn, true, menu_past_end, 0, kDown, true},
      {1, false, 2, kDown, true, menu_stay, 3, kDown, true},
      {1, false, 2, kIns, true, menu_other_key, 2, kIns, true},
      {1, false, 2, 'x', false, menu_past_end, 0, 'x', true},
      {1, false, 2, kF5, true, menu_past_end, 0, kF5, true},
      {2, false, 1, kPgUp, true, menu_past_start, 0, kUp, true},
      {2, false, 1, kHome, true, menu_stay, 1, kHome, true},  // Home always moves
      {2, false, 3, kDown, true, menu_past_end, 0, kDown, true},
      {2, false, 2, kIns, true, menu_stay, 2, kIns, true},
      {2, false, 2, 'x', false, menu_past_end, 0, 'x', true},
      {3, true, 3, kRight, true, menu_past_end, 0, kDown, true},
      {3, true, 1, kLeft, true, menu_past_start, 0, kUp, true},
      {3, true, 1, kRight, true, menu_stay, 2, kRight, true},
      {3, true, 2, kIns, true, menu_stay, 0, kIns, true},
      {3, true, 2, 'x', false, menu_other_key, 0, 'x', true},
      {3, true, 2, kF5, true, menu_other_key, 0, kF5, true},
  };
  for (const auto& c : cases) {
    menu m = c.across ? horizontal : vertical;
    m.mode = c.mode;
    m.at(c.from);
    std::memset(plat::video(), 0, plat::kVideoBytes);
    EXPECT_EQ(m.press(c.key, c.extended), c.result) << c.mode << " " << c.from << " " << c.key;
    EXPECT_EQ(m.current, c.current) << c.mode << " " << c.from << " " << c.key;
    EXPECT_EQ(m.key, c.key_after) << c.mode << " " << c.from << " " << c.key;
    EXPECT_EQ(ch(2, 4) == ' ', c.drawn) << c.mode << " " << c.from << " " << c.key;
  }
}

TEST_F(Menus, OnlyModeZeroWrapsAndNeverForMouseKeys) {
  menu m(3, 1, {{5, {"a", "b", "c", "d", "e"}}});
  m.at(5);
  EXPECT_EQ(m.ext(kDown), menu_stay);
  EXPECT_EQ(m.current, 1);
  EXPECT_EQ(m.row, 1);
  EXPECT_EQ(attr(3, 5), kSlot6);
  EXPECT_EQ(attr(7, 5), kSlot3);  // item 5 back to normal, its key letter in slot 3

  // The same Down from the mouse leaves the menu and the cursor stays.
  pointer_settings.key_from_mouse = 1;
  m.at(5);
  std::memset(plat::video(), 0, plat::kVideoBytes);
  EXPECT_EQ(m.ext(kDown), menu_other_key);
  EXPECT_EQ(m.current, 5);
  EXPECT_EQ(m.row, 5);
  EXPECT_EQ(ch(7, 4), 0);
  m.at(1);
  EXPECT_EQ(m.ext(kUp), menu_other_key);
  EXPECT_EQ(m.row, 1);
  // Movement inside the menu still works for the mouse.
  EXPECT_EQ(m.ext(kDown), menu_stay);
  EXPECT_EQ(m.current, 2);

  pointer_settings.key_from_mouse = 0;
  m.mode = menu_vertical_keep;
  m.at(5);
  EXPECT_EQ(m.ext(kDown), menu_past_end);
}

// ---------------------------------------------------------------- grids of several columns

TEST_F(Menus, ArrowsAndPagesMoveInAGridOfSeveralColumns) {
  // Items 1..3 in the first column, 4..6 in the second.
  menu full(2, 1, {{5, {"a", "b", "c"}}, {20, {"d", "e", "f"}}});
  struct {
    int from, key, to;
  } cases[] = {
      {1, kRight, 4},     {4, kLeft, 1},  {4, kRight, 2},  // past the last column: the next row
      {2, kLeft, 4},                                      // before the first: the previous row
      {3, kDown, 4},      {1, kUp, 6},    {2, kPgDn, 3},  {3, kPgUp, 1},
      {1, kCtrlRight, 4}, {5, kCtrlLeft, 2}, {6, kHome, 1}, {1, kEnd, 6},
  };
  for (const auto& c : cases) {
    menu m = full;
    m.at(c.from);
    EXPECT_EQ(m.ext(c.key), menu_stay) << c.from << " " << c.key;
    EXPECT_EQ(m.current, c.to) << c.from << " " << c.key;
  }
  menu m = full;
  m.at(5);
  EXPECT_EQ(attr(3, 19), kSlot1);
  m.draw();
  EXPECT_EQ(attr(3, 19), kSlot6);
  EXPECT_EQ(m.row, 2);
  EXPECT_EQ(m.col, 2);
}

TEST_F(Menus, MovesOntoEmptyCellsSettleOnTheNearestItem) {
  menu m(2, 1, {{5, {"a", "b", "c"}}, {20, {"d", "e", "f"}}});
  struct {
    std::vector<uint8_t> grid;
    int from, key, to;
  } cases[] = {
      {{1, 2, 3, 4, 5, 0}, 1, kEnd, 5},   // bottom right empty: the item above it
      {{1, 2, 3, 0, 0, 0}, 1, kEnd, 3},   // a whole empty column: on up through the previous one
      {{0, 2, 3, 4, 5, 6}, 6, kHome, 2},  // top left empty: the next item below
      {{1, 0, 3, 4, 5, 6}, 1, kDown, 3},
      {{1, 2, 3, 0, 5, 6}, 5, kUp, 3},    // over the empty cell and round into the first column
      {{1, 2, 3, 4, 0, 6}, 2, kRight, 6},  // Right in the last column becomes Down
      {{1, 0, 3, 4, 5, 6}, 5, kLeft, 1},   // Left in the first column becomes Up
      {{1, 2, 3, 0, 5, 6}, 1, kCtrlRight, 2},  // then Right, round into the next row
  };
  for (const auto& c : cases) {
    menu t = m;
    t.grid = c.grid;
    t.at(c.from);
    EXPECT_EQ(t.ext(c.key), menu_stay) << c.from << " " << c.key;
    EXPECT_EQ(t.current, c.to) << c.from << " " << c.key;
  }
  // Inside the row, Left and Right go on along it.
  menu wide(2, 1, {{5, {"a", "b"}}, {20, {"c", "d"}}, {35, {"e", "f"}}});
  wide.grid = {1, 2, 0, 4, 5, 6};
  wide.at(1);
  EXPECT_EQ(wide.ext(kRight), menu_stay);
  EXPECT_EQ(wide.current, 5);
  EXPECT_EQ(wide.ext(kLeft), menu_stay);
  EXPECT_EQ(wide.current, 1);

  // Without wrap an empty cell that cannot be left stays the cursor's cell,
  // with no item current and nothing drawn.
  menu t(2, 1, {{5, {"a", "b", "c"}}});
  t.grid = {1, 0, 0};
  pointer_settings.key_from_mouse = 1;
  t.at(1);
  std::memset(plat::video(), 0, plat::kVideoBytes);
  EXPECT_EQ(t.ext(kDown), menu_other_key);
  EXPECT_EQ(t.row, 3);
  EXPECT_EQ(t.current, 0);
  EXPECT_EQ(ch(2, 4), 0);
}

// ---------------------------------------------------------------- several choices

TEST_F(Menus, SpaceTogglesTheCurrentItemOnlyInMenusOfSeveralChoices) {
  menu m(2, 1, {{5, {"a - One", "b - Two", "c - Six"}}});
  m.at(2);
  EXPECT_EQ(m.chr(' '), menu_other_key);  // multi 1: any other character
  EXPECT_EQ(m.selection, 0u);

  m.multi = 2;
  EXPECT_EQ(m.chr(' '), menu_stay);
  EXPECT_EQ(m.selection, 2u);
  EXPECT_EQ(attr(3, 5), kSlot6);  // still current
  EXPECT_EQ(m.ext(kDown), menu_stay);
  for (int c = 4; c <= 12; ++c) EXPECT_EQ(attr(3, c), kSlot3) << c;  // chosen, the cursor gone
  EXPECT_EQ(attr(4, 5), kSlot6);
  EXPECT_EQ(m.ext(kUp), menu_stay);
  EXPECT_EQ(m.chr(' '), menu_stay);
  EXPECT_EQ(m.selection, 0u);
}

// ---------------------------------------------------------------- refusals

TEST_F(Menus, AnEmptyGridOrAnItemWithoutABitIsRefusedWithoutDrawing) {
  menu m(2, 1, {{5, {"a", "b", "c"}}});
  m.grid = {0, 0, 0};
  struct {
    int mode, key;
    bool extended;
    int16_t result, key_after;
  } cases[] = {
      {0, kDown, true, menu_other_key, kDown}, {0, kUp, true, menu_other_key, kUp},
      {0, kHome, true, menu_other_key, kUp},   {0, 'a', false, menu_other_key, 'a'},
      {1, kUp, true, menu_past_start, kUp},    {1, kPgDn, true, menu_past_end, kDown},
      {1, kIns, true, menu_other_key, kIns},   {1, 'a', false, menu_past_end, 'a'},
      {1, kF1, true, menu_past_end, kF1},      {2, kIns, true, menu_stay, kIns},
      {3, kRight, true, menu_past_end, kDown}, {3, ' ', false, menu_other_key, ' '},
  };
  for (const auto& c : cases) {
    menu t = m;
    t.mode = c.mode;
    t.multi = 2;
    t.row = t.col = 1;
    t.current = 2;
    std::memset(plat::video(), 0, plat::kVideoBytes);
    EXPECT_EQ(t.press(c.key, c.extended), c.result) << c.mode << " " << c.key;
    EXPECT_EQ(t.key, c.key_after) << c.mode << " " << c.key;
    EXPECT_EQ(t.current, 2);
    EXPECT_EQ(t.row, 1);
    EXPECT_EQ(t.selection, 0u);
    EXPECT_EQ(ch(2, 4), 0) << c.mode << " " << c.key;
  }
  // A grid of no cells at all.
  menu none = m;
  none.rows = none.cols = 0;
  EXPECT_EQ(none.ext(kDown), menu_other_key);

  // Space with no item current, or one past the 32 bits of the set.
  menu big(2, 1, {{5, std::vector<std::string>(40, "x")}});
  big.multi = 2;
  for (int current : {0, 33, 40, -1}) {
    for (int mode : {0, 1}) {
      big.mode = mode;
      big.current = static_cast<int16_t>(current);
      big.row = 1;
      std::memset(plat::video(), 0, plat::kVideoBytes);
      EXPECT_EQ(big.chr(' '), mode == 0 ? menu_other_key : menu_past_end) << current;
      EXPECT_EQ(big.selection, 0u);
      EXPECT_EQ(big.current, current);
      EXPECT_EQ(ch(2, 4), 0);
    }
  }
  big.mode = 0;
  big.current = 32;
  EXPECT_EQ(big.chr(' '), menu_stay);
  EXPECT_EQ(big.selection, 0x80000000u);

  // Modes that do not exist hand every key back.
  menu odd(2, 1, {{5, {"a", "b"}}});
  for (int mode : {-1, 4}) {
    odd.mode = mode;
    odd.at(1);
    EXPECT_EQ(odd.ext(kDown), menu_other_key);
    EXPECT_EQ(odd.current, 1);
  }
  // A cursor outside the grid cannot step from there.
  menu lost(2, 1, {{5, {"a", "b"}}});
  lost.row = 0;
  EXPECT_EQ(lost.ext(kUp), menu_other_key);
  lost.row = 9;
  EXPECT_EQ(lost.ext(kDown), menu_other_key);
  EXPECT_EQ(lost.ext(kHome), menu_stay);
  EXPECT_EQ(lost.current, 1);
}

TEST_F(Menus, ABrokenDescriptorDrawsWhatItHolds) {
  std::vector<uint8_t> d = make_menu_descriptor(2, 1, {{5, {"abc", "defg"}}});
  d.pop_back();  // the second text runs past the end: an empty slot
  selection_set none = 0;
  draw_menu_items(1, none, d, kSlot6, kSlot3);
  EXPECT_EQ(text_at(2, 4, 5), " abc ");
  EXPECT_EQ(ch(3, 4), 0);
  const uint8_t shorter[] = {2, 1, 9, 1, 5};  // nine items, no counts, no lengths
  draw_menu_items(1, none, shorter, kSlot6, kSlot3);
  draw_menu_items(1, none, {}, kSlot6, kSlot3);
}

// ---------------------------------------------------------------- a caller's loop

TEST_F(Menus, ACallersLoopReadsKeysWithTheKeyReader) {
  menu m = pull_down();
  m.draw();
  script_keys(std::string("\0\x50\0\x50\0\x48L\0\x44", 9));
  std::vector<int> results, currents;
  while (m.current != 4) {
    uint8_t b = 0;
    key_reader(b);
    bool extended = b == 0;
    if (extended) key_reader(b);
    results.push_back(m.press(b, extended));
    currents.push_back(m.current);
  }
  EXPECT_EQ(screens_at_waits().size(), 5u);
  EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 3, 0}));  // "L" is not "l"
  EXPECT_EQ(currents, (std::vector<int>{2, 3, 2, 2, 4}));
  EXPECT_EQ(attr(6, 5), kSlot6);  // F10 - Exit
  EXPECT_EQ(screens_at_waits()[3][3].substr(4, 10), "s - Save  ");
}

// ---------------------------------------------------------------- grid_move

TEST_F(Menus, GridMoveFollowsTheViewAndTheScrollMode) {
  struct pos {
    int16_t row, col, first_row, first_col;
    bool operator==(const pos&) const = default;
  };
  // A grid of 10 rows and 4 columns seen 3 rows by 2 columns at a time.
  struct {
    int key;
    bool scroll, wrap;
    pos from;
    int result;
    pos to;
  } cases[] = {
      {kDown, false, false, {1, 1, 0, 0}, 0, {2, 1, 0, 0}},
      {kDown, false, false, {3, 1, 0, 0}, 0, {3, 1, 1, 0}},
      {kDown, true, false, {1, 1, 0, 0}, 0, {1, 1, 1, 0}},
      {kDown, true, false, {1, 1, 7, 0}, 0, {2, 1, 7, 0}},  // the view at the end: the cursor moves
      {kDown, true, true, {1, 1, 0, 0}, 0, {2, 1, 0, 0}},   // no scroll mode with wrap
      {kDown, false, false, {3, 1, 7, 0}, 1, {3, 1, 7, 0}},
      {kUp, false, false, {1, 1, 2, 0}, 0, {1, 1, 1, 0}},
      {kUp, true, false, {2, 1, 2, 0}, 0, {2, 1, 1, 0}},
      {kUp, true, false, {2, 1, 0, 0}, 0, {1, 1, 0, 0}},
      {kUp, false, false, {1, 1, 0, 0}, 1, {1, 1, 0, 0}},
      {kPgDn, false, false, {1, 1, 0, 0}, 0, {3, 1, 0, 0}},
      {kPgDn, false, false, {3, 1, 0, 0}, 0, {3, 1, 2, 0}},
      {kPgDn, false, false, {3, 1, 6, 0}, 0, {3, 1, 7, 0}},
      {kPgDn, false, false, {3, 1, 7, 0}, 1, {3, 1, 7, 0}},
      {kPgDn, true, false, {1, 1, 0, 0}, 0, {1, 1, 3, 0}},
      {kPgDn, true, false, {1, 1, 6, 0}, 0, {1, 1, 7, 0}},
      {kPgUp, false, false, {2, 1, 5, 0}, 0, {1, 1, 5, 0}},
      {kPgUp, false, false, {1, 1, 5, 0}, 0, {1, 1, 3, 0}},
      {kPgUp, false, false, {1, 1, 1, 0}, 0, {1, 1, 0, 0}},
      {kPgUp, false, false, {1, 1, 0, 0}, 1, {1, 1, 0, 0}},
      {kPgUp, true, false, {2, 1, 5, 0}, 0, {2, 1, 2, 0}},
      {kHome, false, false, {2, 2, 5, 1}, 0, {1, 1, 0, 0}},
      {kEnd, false, false, {1, 1, 0, 0}, 0, {3, 2, 7, 2}},
      {kRight, false, false, {1, 1, 0, 0}, 0, {1, 2, 0, 0}},
      {kRight, false, false, {1, 2, 0, 0}, 0, {1, 2, 0, 1}},
      {kRight, true, false, {1, 1, 0, 0}, 0, {1, 1, 0, 1}},
      {kRight, true, false, {1, 1, 0, 2}, 0, {1, 2, 0, 2}},
      {kRight, false, false, {1, 2, 0, 2}, 1, {1, 2, 0, 2}},
      {kLeft, false, false, {1, 1, 0, 1}, 0, {1, 1, 0, 0}},
      {kLeft, true, false, {1, 2, 0, 1}, 0, {1, 2, 0, 0}},
      {kCtrlRight, false, false, {1, 1, 0, 0}, 0, {1, 2, 0, 0}},
      {kCtrlRight, false, false, {1, 2, 0, 0}, 0, {1, 2, 0, 1}},
      {kCtrlLeft, false, false, {1, 2, 0, 2}, 0, {1, 1, 0, 2}},
      {kCtrlLeft, false, false, {1, 1, 0, 2}, 0, {1, 1, 0, 1}},
      {kIns, false, false, {2, 1, 3, 0}, 1, {2, 1, 3, 0}},
      {kDown, false, false, {0, 1, 0, 0}, 1, {0, 1, 0, 0}},   // cursor outside the view
      {kDown, false, false, {1, 1, 8, 0}, 1, {1, 1, 8, 0}},   // view past the grid's end
      {kDown, false, false, {1, 1, -1, 0}, 1, {1, 1, -1, 0}},
  };
  for (const auto& c : cases) {
    shared_state.scroll_lock_on = static_cast<uint8_t>(c.scroll);
    pos p = c.from;
    EXPECT_EQ(grid_move(c.key, p.row, p.col, p.first_row, p.first_col, 3, 2, 10, 4, c.wrap), c.result)
        << c.key << " " << c.from.row << "," << c.from.col << "," << c.from.first_row;
    EXPECT_TRUE(p == c.to) << c.key << " " << c.from.row << "," << c.from.col << "," << c.from.first_row << " -> "
                           << p.row << "," << p.col << "," << p.first_row << "," << p.first_col;
  }
}

TEST_F(Menus, GridMoveWrapsIntoTheNeighbouringColumnOrRow) {
  struct {
    int key;
    int16_t row, col;
    int16_t to_row, to_col;
  } cases[] = {
      {kUp, 1, 1, 3, 2},   {kUp, 1, 2, 3, 1},   {kDown, 3, 1, 1, 2},  {kDown, 3, 2, 1, 1},
      {kLeft, 1, 1, 3, 2}, {kLeft, 2, 1, 1, 2}, {kRight, 3, 2, 1, 1}, {kRight, 1, 2, 2, 1},
      {kPgUp, 1, 2, 3, 1}, {kPgDn, 3, 1, 1, 2}, {kCtrlLeft, 2, 1, 1, 2}, {kCtrlRight, 2, 2, 3, 1},
  };
  for (bool scroll : {false, true}) {
    shared_state.scroll_lock_on = static_cast<uint8_t>(scroll);
    for (const auto& c : cases) {
      int16_t r = c.row, col = c.col, r0 = 0, c0 = 0;
      EXPECT_EQ(grid_move(c.key, r, col, r0, c0, 3, 2, 3, 2, true), 0);
      EXPECT_EQ(r, c.to_row) << c.key << " " << c.row << "," << c.col;
      EXPECT_EQ(col, c.to_col) << c.key << " " << c.row << "," << c.col;
      EXPECT_EQ(r0, 0);
      EXPECT_EQ(c0, 0);
      int16_t r2 = c.row, col2 = c.col;
      EXPECT_EQ(grid_move(c.key, r2, col2, r0, c0, 3, 2, 3, 2, false), 1);
    }
  }
  // A view larger than its grid counts as the grid's size.
  shared_state.scroll_lock_on = 0;
  int16_t r = 1, c = 1, r0 = 0, c0 = 0;
  EXPECT_EQ(grid_move(kPgDn, r, c, r0, c0, 5, 1, 3, 1, false), 0);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(grid_move(kPgDn, r, c, r0, c0, 5, 1, 3, 1, true), 0);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(grid_move(kDown, r, c, r0, c0, 3, 2, 0, 0, true), 1);
}

// ---------------------------------------------------------------- list_select

class Lists : public Menus {
 protected:
  // count names of `length` bytes in far memory: "N01", "N02", ... padded.
  uint32_t names(int count, int length) {
    uint32_t at = 0;
    EXPECT_EQ(alloc_block(count * length, at), 0);
    for (int i = 0; i < count; ++i) {
      std::string n = "N" + std::to_string(100 + i + 1).substr(1);
      n.resize(static_cast<size_t>(length), ' ');
      std::memcpy(far_ptr(at) + i * length, n.data(), static_cast<size_t>(length));
    }
    return at;
  }
  static std::string name(int i, int length) {
    std::string n = "N" + std::to_string(100 + i).substr(1);
    n.resize(static_cast<size_t>(length), ' ');
    return n;
  }
};

TEST_F(Lists, ThirteenNamesOfTwelveInEightyColumns) {
  uint32_t at = names(13, 12);
  std::memset(output_line, 'x', kOutputLineLength);
  script_keys(std::string("\0\x4D\0\x4D\0\x51\r", 7));
  int16_t index = 0;
  list_select(2, 1, 80, 5, reinterpret_cast<const char*>(far_ptr(at)), 12, 13, index);
  EXPECT_EQ(index, 13);
  EXPECT_EQ(last_key_code, 13);
  const auto& screens = screens_at_waits();
  ASSERT_EQ(screens.size(), 4u);
  // Six columns of 13 from column 3, three rows from top_row + 1.
  const auto& first = screens[0];
  EXPECT_EQ(first[2].substr(2, 12), name(1, 12));
  EXPECT_EQ(first[2].substr(15, 12), name(2, 12));
  EXPECT_EQ(first[2].substr(67, 12), name(6, 12));
  EXPECT_EQ(first[3].substr(2, 12), name(7, 12));
  EXPECT_EQ(first[4].substr(2, 12), name(13, 12));
  EXPECT_EQ(first[4].substr(15, 12), std::string(12, ' '));
  // PgDn from the third name lands past the end and then on the last name.
  EXPECT_EQ(attr(5, 3), inverse_attr(kSlot5));
  EXPECT_EQ(attr(3, 29), kSlot5);
  EXPECT_EQ(std::string(output_line, kOutputLineLength), std::string(kOutputLineLength, ' '));
}

TEST_F(Lists, ALongListScrollsAndGoesOnAfterSpace) {
  // 30 names of 8: four columns of 9 from column 4, 8 rows of which 3 shown.
  uint32_t at = names(30, 8);
  script_keys(std::string("\0\x50\0\x50\0\x50 ", 7));
  int16_t index = 0;
  list_select(5, 1, 40, 5, reinterpret_cast<const char*>(far_ptr(at)), 8, 30, index);
  EXPECT_EQ(index, -13);
  auto rows = screens_at_waits().back();
  EXPECT_EQ(rows[5].substr(3, 8), name(5, 8));  // the view moved one row down
  EXPECT_EQ(rows[7].substr(3, 8), name(13, 8));
  EXPECT_EQ(attr(8, 4), inverse_attr(kSlot5));

  // The caller acts on the Space and comes back: the cursor is where it was.
  std::memset(plat::video(), 0, plat::kVideoBytes);
  script_keys(std::string("\0\x4F\r", 3));
  list_select(5, 1, 40, 5, reinterpret_cast<const char*>(far_ptr(at)), 8, 30, index);
  EXPECT_EQ(screens_at_waits()[0][7].substr(3, 8), name(13, 8));
  EXPECT_EQ(attr(8, 4), kSlot5);
  // End goes past the last name and settles on it.
  EXPECT_EQ(index, 30);
  const std::string gap(1, '\0');  // between cells nothing is written
  EXPECT_EQ(screen_row(8).substr(3, 18), name(29, 8) + gap + name(30, 8) + gap);
  EXPECT_EQ(attr(8, 13), inverse_attr(kSlot5));

  // A first call starts over; Esc gives 0.
  script_keys("\x1b");
  index = 0;
  list_select(5, 1, 40, 5, reinterpret_cast<const char*>(far_ptr(at)), 8, 30, index);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(attr(6, 4), inverse_attr(kSlot5));
}

TEST_F(Lists, KeysThatDoNotMoveAreIgnoredAndDelEndsWhenAsked) {
  uint32_t at = names(5, 8);
  // Up at the top and Ins move nothing; a letter redraws; Del ends only
  // when the last-key word was negative on entry.
  last_key_code = 0;
  script_keys(std::string("\0\x48\0\x52q\0\x53\0\x4D\r", 11));
  int16_t index = 0;
  list_select(1, 1, 40, 3, reinterpret_cast<const char*>(far_ptr(at)), 8, 5, index);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(screens_at_waits().size(), 6u);

  last_key_code = -1;
  script_keys(std::string("\0\x4D\0\x53", 4));
  index = 0;
  list_select(1, 1, 40, 3, reinterpret_cast<const char*>(far_ptr(at)), 8, 5, index);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(last_key_code, 0x53);

  // Scroll Lock moves the view, not the cursor.
  uint32_t many = names(20, 8);
  shared_state.scroll_lock_on = 1;
  script_keys(std::string("\0\x50\r", 3));
  index = 0;
  list_select(1, 1, 40, 4, reinterpret_cast<const char*>(far_ptr(many)), 8, 20, index);
  EXPECT_EQ(index, 5);
  EXPECT_EQ(screen_row(2).substr(3, 8), name(5, 8));
}

TEST_F(Lists, AListWithNothingToShowEndsAtOnce) {
  uint32_t at = names(3, 8);
  struct {
    int width, height, name_length, count;
  } cases[] = {{40, 5, 8, 0}, {9, 5, 8, 3}, {40, 2, 8, 3}, {40, 5, 0, 3}, {40, 5, 300, 3}, {40, 5, 8, -2}};
  for (const auto& c : cases) {
    script_keys("\r");
    int16_t index = 0;
    list_select(1, 1, c.width, c.height, reinterpret_cast<const char*>(far_ptr(at)), c.name_length, c.count, index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(qor_test::script_left(), 1u);
    EXPECT_EQ(screen_row(2), std::string(80, '\0'));
  }
  // More rows than the list holds show only its rows.
  script_keys(std::string("\0\x51\r", 3));
  int16_t index = 0;
  list_select(1, 1, 40, 10, reinterpret_cast<const char*>(far_ptr(at)), 8, 3, index);
  EXPECT_EQ(index, 1);  // PgDn on the only row moves nowhere
  EXPECT_EQ(screen_row(3), std::string(80, '\0'));
}

// ---------------------------------------------------------------- option rows and fields

TEST_F(Menus, OptionValuesAreHighlightedOnTheRowBeingWorkedOn) {
  // "Off", "On", "Auto": four position bytes.
  const uint8_t table[] = {5, 8, 10, 14, 'O', 'f', 'f', 'O', 'n', 'A', 'u', 't', 'o'};
  shared_state.progress_row = 4;
  draw_option_value(3, 10, 8, 2, table);
  EXPECT_EQ(text_at(3, 10, 8), " On     ");
  EXPECT_EQ(attr(3, 10), kSlot2);
  EXPECT_EQ(attr(3, 13), kSlot2);
  EXPECT_EQ(attr(3, 14), kSlot1);
  draw_option_value(4, 10, 8, 3, table);
  EXPECT_EQ(text_at(4, 10, 8), " Auto   ");
  EXPECT_EQ(attr(4, 15), kSlot6);
  EXPECT_EQ(screen_state.attribute, kSlot1);
  for (int k : {0, 4, -1}) {
    draw_option_value(5, 10, 8, k, table);
    EXPECT_EQ(text_at(5, 10, 8), std::string(8, ' ')) << k;
  }
  const uint8_t broken[] = {3, 40, 'x'};
  draw_option_value(6, 10, 8, 1, broken);
  EXPECT_EQ(text_at(6, 10, 8), std::string(8, ' '));
}

TEST_F(Menus, BlankFieldRangeStaysInsideTheText) {
  struct {
    int from, count;
    const char* after;
  } cases[] = {{2, 3, "a   ef"}, {1, 0, "abcdef"}, {3, -4, "abcdef"}, {5, 5, "abcd  "}, {0, 2, " bcdef"}, {7, 1, "abcdef"}};
  for (const auto& c : cases) {
    std::string text = "abcdef";
    blank_field_range(std::span<char>(text.data(), text.size()), c.from, c.count);
    EXPECT_EQ(text, c.after) << c.from << " " << c.count;
  }
}

// ---------------------------------------------------------------- module side

TEST_F(Menus, ChoiceRowsShowOneOfThreeTexts) {
  variant.build = side::module;
  shared_state.progress_row = 7;
  std::string long_text(45, 'z');
  struct {
    int row, choice;
    std::string shown;
    uint8_t attribute;
  } cases[] = {
      {6, 1, " First", kSlot2},  {6, 2, " Second", kSlot2}, {7, 3, " Third", kSlot6},
      {7, 9, " First", kSlot6},  {6, 0, " First", kSlot2},
  };
  for (const auto& c : cases) {
    show_choice_row(c.row, 10, 20, c.choice, 5, "First", 6, "Second", 5, "Third");
    EXPECT_EQ(text_at(c.row, 10, 20), c.shown + std::string(20 - c.shown.size(), ' ')) << c.choice;
    EXPECT_EQ(attr(c.row, 10), c.attribute);
    EXPECT_EQ(attr(c.row, 29), c.attribute);
    EXPECT_EQ(screen_state.attribute, kSlot1);
  }
  show_choice_row(8, 1, 60, 1, 45, long_text.c_str(), 0, "", 0, "");
  EXPECT_EQ(text_at(8, 1, 43), " " + std::string(40, 'z') + "  ");
}

TEST_F(Menus, FrameWindowsDrawTheirRulesAndTheModuleTag) {
  variant.build = side::module;
  set_field(shared_state.module_tag, 50, "MATRIX");
  shared_state.module_tag_length = 6;
  const uint8_t* dbl = frame_style_table[2];

  draw_frame_window(1, 1, 80, 10, 2, 3, -2);  // two tee rules
  EXPECT_EQ(ch(1, 1), dbl[frame_top_left]);
  EXPECT_EQ(ch(3, 1), dbl[frame_left_tee]);
  EXPECT_EQ(ch(3, 40), dbl[frame_horizontal]);
  EXPECT_EQ(ch(3, 80), dbl[frame_right_tee]);
  EXPECT_EQ(ch(8, 1), dbl[frame_left_tee]);
  EXPECT_EQ(ch(8, 80), dbl[frame_right_tee]);
  EXPECT_EQ(ch(10, 80), dbl[frame_bottom_right]);
  EXPECT_EQ(text_at(2, 73, 8), std::string("MATRIX\0\xBA", 8));  // ends two columns before the frame
  EXPECT_EQ(attr(1, 1), kSlot4);
  EXPECT_EQ(screen_state.attribute, kSlot1);

  reset_display();
  set_default_colours(false);
  draw_frame_window(1, 1, 80, 10, 2, 3, 2);  // the foot rule closes one box and opens the next
  EXPECT_EQ(ch(3, 1), dbl[frame_left_tee]);
  EXPECT_EQ(ch(7, 1), dbl[frame_bottom_left]);
  EXPECT_EQ(ch(7, 80), dbl[frame_bottom_right]);
  EXPECT_EQ(ch(8, 1), dbl[frame_top_left]);
  EXPECT_EQ(ch(8, 80), dbl[frame_top_right]);

  reset_display();
  set_field(shared_state.module_tag, 50, "MATRIX");
  shared_state.module_tag_length = 6;
  draw_frame_window(1, 1, 80, 10, 2, 3, 12);  // style 2, no tag
  EXPECT_EQ(ch(1, 1), dbl[frame_top_left]);
  EXPECT_EQ(text_at(2, 73, 6), std::string(6, '\0'));
  draw_frame_window(12, 1, 60, 6, 2, 2, 1);  // narrow: no tag either
  EXPECT_EQ(text_at(13, 53, 6), std::string(6, '\0'));
  EXPECT_EQ(ch(12, 1), frame_style_table[1][frame_top_left]);
  shared_state.module_tag_length = 900;  // a bad length is kept to the tag
  draw_frame_window(1, 1, 80, 10, 2, 3, 9);  // and a style past the table draws single lines
  EXPECT_EQ(text_at(2, 29, 6), "MATRIX");
  EXPECT_EQ(ch(1, 1), frame_style_table[1][frame_top_left]);
}

TEST_F(Menus, KeyHintAndListMarkers) {
  draw_subwindow(4, 10);
  EXPECT_EQ(text_at(4, 10, 18), "F9 - help   <esc> ");
  EXPECT_EQ(attr(4, 11), kSlot3);
  EXPECT_EQ(attr(4, 12), kSlot1);
  EXPECT_EQ(attr(4, 26), kSlot3);
  EXPECT_EQ(attr(4, 27), kSlot1);

  struct {
    void (*draw)(int, int, int);
    int count;
    std::vector<uint8_t> column;
    uint8_t attribute;
  } cases[] = {
      {draw_bar_marker, 1, {0xB3, 0xB3, 0}, kSlot4},
      {draw_bar_marker, 2, {0xB3, 0xB3, 0xB3, 0xB3, 0}, kSlot4},
      {draw_double_bar_marker, 0, {0xBA, 0xBA, 0}, kSlot4},
      {draw_double_bar_marker, 5, {0xBA, 0xBA, 0xBA, 0xBA, 0}, kSlot4},
      {draw_scroll_arrows, 1, {0x18, 0x19, 0}, kSlot6},
      {draw_scroll_arrows, 2, {0x18, 0x1A, 0x1B, 0x19, 0}, kSlot6},
  };
  for (const auto& c : cases) {
    std::memset(plat::video(), 0, plat::kVideoBytes);
    c.draw(10, 40, c.count);
    for (size_t i = 0; i < c.column.size(); ++i) {
      EXPECT_EQ(ch(10 + static_cast<int>(i), 40), c.column[i]) << c.count << " " << i;
      if (c.column[i] != 0) {
        EXPECT_EQ(attr(10 + static_cast<int>(i), 40), c.attribute);
      }
    }
    EXPECT_EQ(screen_state.attribute, kSlot1);
  }
}

}  // namespace
