// The data-management tasks: IMPORT, EXPORT, SORT, MERGE, SUBSET, STAND,
// REPLACE_MD and QUICKVEX.  Their settings go through the module's options
// panel (the executor's keys_dm_settings); six of them end by saving the
// data file they made, and every one takes an optional SAVEAS at its end.
//
// Fields of the task record they fill:
//   task FILE slot  IMPORT's source file (as written), MERGE's SECFILE (with
//                   ".QOR" when it has no extension), QUICKVEX's program
//   SAVEAS slot     the output data file (as written)
//   list 1          the VARS list of SUBSET, STAND and REPLACE_MD
//   task word 1     IMPORT: ASCIIFIX or ASCIIFREE (0 without a format);
//                   EXPORT: the format's code; MERGE: the mode's code;
//                   STAND: YES or NO (0 none); QUICKVEX: MEMORY + 1 (0 none)
//   task word 2     IMPORT: the first number; MERGE: the mode's option;
//                   QUICKVEX: ERRLEVEL + 1 (0 none)
//   task word 3     IMPORT: the second number; MERGE: the first KEYS number;
//                   QUICKVEX: SETMD or STOP (0 none)
//   task word 4     MERGE: the second KEYS number
//   task word 5     MERGE: ALPHA or NUMERIC after COMP (0 none)
//   extension       IMPORT: the format text (import_format_block);
//                   SORT: the sort keys (sort_keys_block)
#pragma once

#include <cstdint>

#include "qpl/tasks.h"

namespace qor {

// IMPORT's format text: at most 80 characters and NUL in a block of 100.
constexpr int kImportFormatBytes = 100;
constexpr int kImportFormatLength = 80;

// SORT's keys: a count and seven keys of three words each.
constexpr int kSortKeyLimit = 7;
struct sort_keys_block {
  int16_t count;  // 0..7
  struct key {
    int16_t variable;
    int16_t direction;  // code of ASCEN or DESCEN
    int16_t type;       // code of ALPHA or NUMERIC
  } keys[kSortKeyLimit];
};
static_assert(sizeof(sort_keys_block) == 44, "SORT's extension block holds 44 bytes");

int parse_import(task_record& task);
int parse_export(task_record& task);
int parse_sort(task_record& task);
int parse_merge(task_record& task);
int parse_subset(task_record& task);
int parse_stand(task_record& task);
int parse_replace_md(task_record& task);
int parse_quickvex(task_record& task);
// SAVEAS [=] text, entered with SAVEAS current.
int parse_saveas(task_record& task);

void keys_import(const task_record& task, key_buffer& keys, generator_call& call);
void keys_export(const task_record& task, key_buffer& keys, generator_call& call);
void keys_sort(const task_record& task, key_buffer& keys, generator_call& call);
void keys_merge(const task_record& task, key_buffer& keys, generator_call& call);
void keys_subset(const task_record& task, key_buffer& keys, generator_call& call);
void keys_stand(const task_record& task, key_buffer& keys, generator_call& call);
void keys_replace_md(const task_record& task, key_buffer& keys, generator_call& call);
void keys_quickvex(const task_record& task, key_buffer& keys, generator_call& call);
// The module's save keys: Alt+F, then "a" and the SAVEAS name (with ".QOR"
// when it has none), Enter and "y" when that file exists, or "s"; then "~".
void keys_save_file(const task_record& task, key_buffer& keys);

}  // namespace qor
