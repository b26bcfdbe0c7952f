#include "library/fields.h"

namespace qor {

namespace {

void cancel_edit_field(int16_t& mode, int16_t& key, int16_t&, int16_t&, char*, int16_t&, int16_t&, int16_t& cursor,
                       int16_t& end) {
  if (mode < 0) mode = 0;
  key = 27;
  if (end < 1) end = 1;
  if (cursor < 1 || cursor > end) cursor = 1;
}
int cancel_job_header(int16_t, const char*, char*, const char*) { return 1; }
int cancel_prompt(const char*, char*, const char*, int16_t&, const char*) { return 1; }
int refuse_name(char*) { return 1; }

}  // namespace

edit_field_fn edit_field = cancel_edit_field;
enter_job_header_fn enter_job_header = cancel_job_header;
prompt_output_file_name_fn prompt_output_file_name = cancel_prompt;
check_file_name_fn check_file_name = refuse_name;

void reset_field_hooks() {
  edit_field = cancel_edit_field;
  enter_job_header = cancel_job_header;
  prompt_output_file_name = cancel_prompt;
  check_file_name = refuse_name;
}

}  // namespace qor
