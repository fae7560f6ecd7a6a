/*
 * A set of output files that appear together or not at all: each is written
 * to a temporary file in its target directory, and only when every one was
 * written are they renamed into place. Shared by the example programs.
 */
#ifndef TALVIK_EXAMPLES_OUTPUT_SET_H
#define TALVIK_EXAMPLES_OUTPUT_SET_H

#ifdef __cplusplus
extern "C" {
#endif

#define OUTPUT_SET_MAX 4
#define OUTPUT_SET_PATH_MAX 4096

typedef struct output_set {
    int count;
    char final_path[OUTPUT_SET_MAX][OUTPUT_SET_PATH_MAX];
    char temp_path[OUTPUT_SET_MAX][OUTPUT_SET_PATH_MAX];
} output_set;

/* Starts an empty set. */
void output_set_init(output_set* set);

/* Reserves a temporary file for DIR/NAME in DIR and returns its path, to be
 * written by the caller; NULL (with a message on stderr) when it cannot. */
const char* output_set_add(output_set* set, const char* dir, const char* name);

/* Renames every temporary file onto its final name. On a failure the files
 * already renamed are removed as well, so no mix of old and new remains;
 * returns 0 or -1 (with a message on stderr). The set is empty afterwards. */
int output_set_commit(output_set* set);

/* Removes every temporary file; the set is empty afterwards. */
void output_set_discard(output_set* set);

/* The final path of output k. */
const char* output_set_path(const output_set* set, int k);

#ifdef __cplusplus
}
#endif

#endif
