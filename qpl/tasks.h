// The task table that a verified program leaves behind: one record per task,
// filled statement by statement by the verifier's global options and the
// task's own parser, read at Execute time by the executor.  Also the table
// of every task code (parser, generator, module letter, Esc count, graph
// flag, family parameter) that the verifier and the executor both dispatch
// through.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qor {

constexpr int kTaskLimit = 99;   // tasks a program may define
constexpr int kTaskSlots = 100;  // pointers in the table
constexpr int kTaskWords = 8;
constexpr int kTaskLists = 8;
constexpr int kGroupEntries = 10;
constexpr int kTaskReals = 6;
constexpr int kNameTextLength = 40;        // file names, the header, the task texts
constexpr int kSelectionTextLength = 156;  // selection file name or condition
constexpr int kVariableLimit = 300;        // variable numbers 1..300, items of a list

// ---------------------------------------------------------------- records
// Kinds of a list.
enum list_kind : int16_t { list_none = 0, list_all = 1, list_items = 2 };

// A variable list.  An item below zero is one variable (its negation); a
// positive item is the first of a pair a, b that stands for the range a-b.
struct list_descriptor {
  int16_t kind;
  int16_t* items;  // owned by the task record
  int16_t count;   // items (a range counts two)
};

// Kinds of a group entry.
enum group_kind : int16_t { group_all_codes = 1, group_code_list = 2 };

// A grouping variable with its codes.
struct group_entry {
  int16_t kind;
  int16_t variable;
  int16_t code_count;
  int16_t* codes;  // owned by the task record
};

// A given flag and a text of 40 characters: the SAVEAS and task FILE slots.
struct text_slot {
  int16_t given;
  char text[kNameTextLength + 1];
};

// Printer modes, selection kinds and weight kinds.
enum printer_mode_value : int16_t { printer_off = 0, printer_on = 1, printer_to_file = 2 };
enum selection_kind_value : int16_t {
  selection_none = 0,
  selection_file = 1,
  selection_condition = 2,
  selection_off = 3,
};
enum weight_kind_value : int16_t { weight_none = 0, weight_off = 1, weight_variable = 2 };

struct task_record {
  int16_t task_code;  // 0x201..0x264; 0 until the keyword is read
  int16_t file_given;
  char data_file_name[kNameTextLength + 1];  // with ".QOR" when it had no extension
  int16_t printer_given;
  int16_t printer_mode;
  int16_t output_level;  // 0 not given, 1 BRIEF .. 4 LONG
  int16_t plot;          // a new record starts with the previous record's value
  char printer_file_name[kNameTextLength + 1];  // with ".D  " when it had no extension
  int16_t selection_kind;
  int16_t include_flag;  // 1 INCLUDE, 0 EXCLUDE
  char selection_text[kSelectionTextLength + 1];
  int16_t weight_kind;
  int16_t weight_variable;
  int16_t header_given;
  char header_text[kNameTextLength + 1];
  int16_t task_words[kTaskWords];  // task word n is task_words[n - 1]
  list_descriptor lists[kTaskLists];
  int16_t group_count;
  group_entry groups[kGroupEntries];
  double reals[kTaskReals];
  text_slot saveas;
  text_slot task_file;
  void* extension;   // layout belongs to the task; owned
  void* extension2;  // owned
};

struct task_table_record {
  int16_t task_count;  // 0..99
  task_record* tasks[kTaskSlots];
  uint8_t stop_flag;   // bit 0: a task was followed by STOP
};
extern task_table_record task_table;

// The record of the statement being read (the last one opened).
task_record& current_task();

// ---------------------------------------------------------------- blocks
// Every block a record owns comes from here and goes back through
// release_task_block.  Null when the memory is not there.
void* take_task_block(std::size_t bytes);
// The block resized (its contents kept); null when it cannot be, the old
// block then still valid.
void* resize_task_block(void* block, std::size_t bytes);
void release_task_block(void* block);
// For tests: the number of further blocks and records that can be taken
// before the memory runs out (-1: no limit, the default).
extern int task_memory_budget;

// Releases every block of the record, then the record.
void release_task_record(task_record* task);

// ---------------------------------------------------------------- task codes
// What one task code is, for the verifier and for the executor.
struct key_buffer;

// What the executor hands a generator besides the record and the buffer.
struct generator_call {
  int16_t family;     // the row's family parameter
  bool not_stop_end;  // this task is not the STOP end of the stream
  int16_t esc_count;  // the row's count; generators of the rows marked kEscByGenerator set it
};

using task_parser = int (*)(task_record& task);
using task_generator = void (*)(const task_record& task, key_buffer& keys, generator_call& call);

// The generator decides the number of Esc keys.
constexpr int8_t kEscByGenerator = -1;

struct task_kind {
  int16_t code = 0;
  task_parser parser = nullptr;        // null: the task cannot be translated yet, and is refused
  task_generator generator = nullptr;  // null until the task's generator exists
  char module_letter = 0;              // main-menu letter of the module that runs it
  int8_t esc_count = 0;                // or kEscByGenerator
  uint8_t graph_flag = 0;              // 1: "g", Enter when the plot goes to the printer
  int8_t family = 0;                   // which member of a family sharing one parser or generator (1..), else 0
};

constexpr int kTaskCodeCount = 100;  // 0x201..0x264
extern const task_kind task_kinds[kTaskCodeCount];

// The row of a task code, or null for a code outside 0x201..0x264.
const task_kind* find_task_kind(int code);

}  // namespace qor
