// The writer of the advisor's question file "data.adv": readable sources
// checked and turned into the binary blocks the advisor loads.
//
// The tree source, one directive a line ("%%" lines and blank lines are
// dropped):
//   question NAME          starts a question; the first one is the root
//   text WORDS             a row of its text (at most 76 characters)
//   answer TEXT -> NAME    an answer and the question or conclusion it leads to
//   conclusion NAME        starts a conclusion screen
//   title TEXT             its title, on the box's top border between blanks
//   task WORD ...          the QPL tasks it names (each must be in its lines)
//   line [TEXT]            one line of the box (alone: an empty line)
// The index source:
//   category NAME = FILE BASE   a page category: the pages of help source
//                               FILE.txt, numbered BASE + 1 .. BASE + pages
//   term TEXT [| FILE:PAGE ...] a term and its page references; without
//                               references a title term (a heading)
// The writer refuses a tree with a loop, a dead end, a target that does not
// exist, a question or conclusion that no path reaches, a path of more than
// 50 answers, texts beyond what the screens show, anything beyond the
// advisor's capacities, and page references to help pages that do not exist.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "advisor/adv_data.h"

namespace qor_tools {

// The file is built for the advisor that reads it: its records, capacities
// and screen widths are the advisor's own.

// ---------------------------------------------------------------- the binary image
struct adv_image_answer {
  // A byte offset into the image's answer_text, where the zero-terminated text starts.
  uint16_t text_offset = 0;
  // Positive for a question and negative for a conclusion, both counted from 1: 3 is the third
  // question, -2 the second conclusion. An unused slot keeps 0, which no real target has.
  int16_t target = 0;
};
struct adv_image_question {
  uint16_t text_offset = 0;
  int16_t answer_count = 0;
  adv_image_answer answer[qor::kAdvMaxAnswers];
};
struct adv_image_conclusion {
  int16_t top_row = 1, left_col = 1, width = 10, height = 3;
  std::string title;  // at most kAdvTitleBytes - 1 bytes are stored
  int16_t line_count = 0;
  uint16_t line_offset[qor::kAdvMaxLines] = {};
};
struct adv_image_entry {
  uint32_t term_offset = 0;
  int16_t ref_count = 0;
  int16_t first_ref = 0;
};
struct adv_image {
  int16_t entry_count = 0;
  std::string category_name[qor::kAdvCategories];
  std::vector<adv_image_entry> entries;
  std::string term_text;
  std::vector<int16_t> page_refs;
  std::vector<std::pair<int16_t, int16_t>> ranges[qor::kAdvCategories];
  std::vector<adv_image_question> questions;
  std::string question_text, answer_text;
  std::vector<adv_image_conclusion> conclusions;
  std::string line_text;
};

// The bytes of the file: the blocks one after another.
std::string encode_advisor(const adv_image& m);

// ---------------------------------------------------------------- the readable sources
struct adv_help_pages {
  // Pages of each help source by its name (QOR, COM, ...).
  std::map<std::string, int> pages;
};

// The task keywords a conclusion may name: true when word is one.
using adv_task_check = std::function<bool(const std::string& word)>;

// The text is one string of rows of 76 characters, of which only the last may be shorter. Answers
// keep their target as a name until build_advisor_image turns it into a number; line is where the
// question directive stood, for messages.
struct adv_tree_question {
  std::string name, text;
  std::vector<std::pair<std::string, std::string>> answers;  // text, target name
  int line = 0;
};
// The tasks serve only the check that the lines mention them; they do not go into the image. An
// empty string in lines is a blank row of the box.
struct adv_tree_conclusion {
  std::string name, title;
  std::vector<std::string> tasks, lines;
  int line = 0;
};
// The order of both lists matters: it fixes the numbers that answer targets carry in the file, and
// questions[0] is the root.
struct adv_tree {
  std::vector<adv_tree_question> questions;
  std::vector<adv_tree_conclusion> conclusions;
};

// The tree source parsed and checked; false with a message naming the line.
bool parse_advisor_tree(const std::string& text, const adv_task_check& is_task, adv_tree& tree, std::string& error);

struct adv_index_term {
  std::string text;
  std::vector<int16_t> pages;
};
struct adv_index {
  std::string category_name[qor::kAdvCategories];
  std::pair<int16_t, int16_t> range[qor::kAdvCategories];
  std::vector<adv_index_term> terms;
};

// The index source parsed and checked against the help pages.
bool parse_advisor_index(const std::string& text, const adv_help_pages& help, adv_index& index, std::string& error);

// The image of a checked tree and index; false when the result would not
// fit the advisor's capacities.
bool build_advisor_image(const adv_tree& tree, const adv_index& index, adv_image& m, std::string& error);

// Both sources to the bytes of "data.adv"; false with a message.
bool make_advisor_file(const std::string& tree_text, const std::string& index_text, const adv_help_pages& help,
                       const adv_task_check& is_task, std::string& bytes, std::string& error);

}  // namespace qor_tools
