#ifndef TALVIK_CLIOPTS_H
#define TALVIK_CLIOPTS_H

/*
 * Table-driven command-line option parser.
 *
 * The caller describes its options in an array of option_entry rows that ends
 * at the first row whose target is null, and calls cliopts_parse_options with
 * the program's argument count and vector. Reports and help go to the standard
 * error stream. Unless the settings say otherwise the process ends after a
 * help request (status 0) or an error (status 1).
 */

#include <stdint.h>

#include "talvik/export.h"

TALVIK_EXTERN_C_BEGIN

/* Value kinds of option_entry.value_type, with what the target points to. */
enum option_value_kind {
    value_flag = 0,      /* int: takes no value, set to 1 when given */
    value_int = 1,       /* int, base 10, signed 32-bit range */
    value_uint = 2,      /* unsigned int, base 10 */
    value_ulonglong = 3, /* uint64_t, base 10 */
    value_hex = 4,       /* unsigned int, base 16, optional 0x prefix */
    value_string = 5,    /* char*: a malloc'd copy of the value, owned by the caller */
    value_float = 6,     /* float */
    value_list = 7       /* option_value_list: every value appended as a malloc'd copy */
};

typedef struct option_entry {
    char short_name;         /* -x; 0 = none */
    const char *long_name;   /* --name; null = none */
    int value_type;          /* enum option_value_kind */
    void *target;            /* where the value goes; null ends the table */
    const char *help_text;   /* null = none */
    const char *value_label; /* shown in help as <label>; null = none */
    int mandatory;           /* nonzero: must be given at least once */
    int omit_from_help;      /* nonzero: not listed in help */
    int seen_count;          /* output: incremented each time the option is matched */
} option_entry;

/* Starts all zero; release with cliopts_list_clear. */
typedef struct option_value_list {
    char **items;
    uint64_t count;
    uint64_t capacity;
} option_value_list;

/* Optional settings; every field defaults to zero or null. */
typedef struct parse_settings {
    int start_at_first;         /* nonzero: argument 0 is parsed too */
    int no_exit_on_error;       /* nonzero: an error returns -1 instead of exit(1) */
    int silent;                 /* nonzero: no reports and no help after an error */
    int return_on_help;         /* nonzero: a help request prints nothing and does not exit */
    const char *program_name;   /* usage line; filled with argument 0 when null */
    const char *usage_args;     /* usage line; filled with "[OPTIONS...]" when null */
    const char *description;    /* printed after the usage line; null = none */
    int print_defaults;         /* nonzero: help shows the current value of non-mandatory rows */
    int help_width;             /* help column limit; filled with terminal width - 3 when zero */
    /*
     * Receives the non-option arguments; null makes them errors. The parser
     * cannot know the array's size: the caller must give room for argc
     * pointers.
     */
    char **positional_args;
    int positional_count;         /* output: arguments stored in positional_args */
    const char *positional_usage; /* usage text for them; when set the minimum is enforced */
    int positional_minimum;
} parse_settings;

/*
 * Parses argv[1..argc-1] (from argv[0] with start_at_first) against table.
 * last_index (may be null) receives the index of the first argument not
 * consumed. settings may be null: then help shows defaults and every error
 * ends the process. Returns 0, or -1 on failure with no_exit_on_error.
 * Option and value texts longer than 4095 characters are rejected.
 */
TALVIK_API int cliopts_parse_options(option_entry *table, int argc, char **argv, int *last_index,
                                     parse_settings *settings);

/* Releases every value of a list-kind target and the array, zeroes it, and returns it. */
TALVIK_API option_value_list *cliopts_list_clear(option_value_list *list);

/*
 * The demonstration program exported by the library: its option table and
 * the variables the table writes to. Its entry point is the library's main.
 */
TALVIK_API extern option_entry entries[];
TALVIK_API extern int An_Integer;
TALVIK_API extern unsigned int An_Unsigned;
TALVIK_API extern char *A_String;
TALVIK_API extern unsigned int HexVal;
TALVIK_API extern int A_Boolean;
TALVIK_API extern int ALongOption;
TALVIK_API extern int AShortOption;
TALVIK_API extern int Required;
TALVIK_API extern int ComplicatedOption;
TALVIK_API extern option_value_list ValueList;

TALVIK_EXTERN_C_END

#endif
