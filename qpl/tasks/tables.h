// The tables tasks: TABLES, a crosstabulation of a variable list by one to
// five further lists, and BANNERS, a banner table of one list by another.
//
// Fields of the task record they fill:
//   list 1        the VARS list
//   list 2        the (first) BY list
//   lists 3..6    TABLES: the second to fifth BY lists (kind 0 when absent)
//   task word 1   1 when PERCENTILES is given
#pragma once

#include "qpl/tasks.h"

namespace qor {

int parse_tables(task_record& task);
int parse_banners(task_record& task);

void keys_tables(const task_record& task, key_buffer& keys, generator_call& call);
void keys_banners(const task_record& task, key_buffer& keys, generator_call& call);

}  // namespace qor
