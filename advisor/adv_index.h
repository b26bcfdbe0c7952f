// The advisor's index of terms over the history window: two columns of
// terms, the page-reference box of a term sorted into the three page
// categories, and the search with its one-line editor.
#pragma once

#include <string>
#include <vector>

#include "advisor/adv_data.h"

namespace qor {

// A term as the index shows it: at most 38 characters.
constexpr int kAdvTermChars = 38;

extern const char kAdvIndexHelp[5][37];

// The index in a window over the history until Esc: the page of terms
// with the current one highlighted, the keys that move over it, a term's
// pages, the search and the key help.  The current term and the page are
// kept for the next time.
void index_screen();
void draw_index_page();
int index_find_letter(int letter);
void show_term_box(int entry);
// The lines of a term's box: one for each category (" name: 1 2 ..."),
// each cut into pieces of at most width characters at the blank before a
// page number; the continuation pieces are indented under the first page.
std::vector<std::string> term_box_lines(int entry, int width);
int page_category(int page);
int range_compare(int page, const adv_page_range& range);
int prompt_search_text();
void search_index();
// The term that search_index would move to from term `from`, or -1.
int find_term(const char* pattern, int from);
int adv_edit_line(int first, int row, int col, int width, char* buffer);
void clamp_edit_cursor(int& x, int& y, int length, int width);
int show_index_help(int row);

}  // namespace qor
