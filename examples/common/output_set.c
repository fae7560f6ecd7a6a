/* Collects up to four output files and moves them into place together by rename. Callers run init,
   add and write each file, then commit, or discard when a write fails. Commit and discard reset
   only the count, so output_set_path still returns the final paths after a commit. */
#define _POSIX_C_SOURCE 200809L

#include "output_set.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

void output_set_init(output_set* set) { set->count = 0; }

const char* output_set_add(output_set* set, const char* dir, const char* name)
{
    char* temp;
    int fd;
    mode_t mask;
    if (set->count >= OUTPUT_SET_MAX) {
        fprintf(stderr, "too many outputs\n");
        return NULL;
    }
    temp = set->temp_path[set->count];
    /* snprintf returns the length it needed, so a result at or above the limit means the path was
       cut short. */
    if (snprintf(set->final_path[set->count], OUTPUT_SET_PATH_MAX, "%s/%s", dir, name) >= OUTPUT_SET_PATH_MAX ||
        snprintf(temp, OUTPUT_SET_PATH_MAX, "%s/.%s.XXXXXX", dir, name) >= OUTPUT_SET_PATH_MAX) {
        fprintf(stderr, "path too long: %s/%s\n", dir, name);
        return NULL;
    }
    fd = mkstemp(temp);
    if (fd < 0) {
        fprintf(stderr, "cannot write in %s: %s\n", dir, strerror(errno));
        return NULL;
    }
    /* mkstemp makes the file private; give it the mode a plain create would. */
    mask = umask(0);
    /* The mask can only be read by setting it, so it is put back at once; a mask of 022 gives mode
       0644. */
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0 || close(fd) != 0) {
        fprintf(stderr, "cannot write %s: %s\n", temp, strerror(errno));
        unlink(temp);
        return NULL;
    }
    return set->temp_path[set->count++];
}

int output_set_commit(output_set* set)
{
    int k;
    for (k = 0; k < set->count; ++k) {
        if (rename(set->temp_path[k], set->final_path[k]) != 0) {
            int i;
            fprintf(stderr, "cannot write %s: %s\n", set->final_path[k], strerror(errno));
            for (i = 0; i < k; ++i)
                unlink(set->final_path[i]);
            /* Starts at k because the failed rename leaves its temporary file: with three outputs
               and a failure at k = 1, final 0 and temporaries 1 and 2 are removed. */
            for (i = k; i < set->count; ++i)
                unlink(set->temp_path[i]);
            set->count = 0;
            return -1;
        }
    }
    set->count = 0;
    return 0;
}

void output_set_discard(output_set* set)
{
    int k;
    for (k = 0; k < set->count; ++k)
        unlink(set->temp_path[k]);
    set->count = 0;
}

const char* output_set_path(const output_set* set, int k) { return set->final_path[k]; }
