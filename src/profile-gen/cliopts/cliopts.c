/*
 * Parses command-line arguments against a table of option rows, writing each value through the
 * row's target pointer. The table ends at the first row with a null target. The entry point feeds
 * the arguments one by one to parse_option, whose result says whether the next argument is a value
 * for parse_value, whether the scan stops or whether help was asked for. The parser state carries
 * the current row and the texts between those calls and into the error report. After the scan come
 * the checks for a missing value, positional arguments and mandatory options, and a failure prints
 * the help and exits unless the settings say otherwise.
 */
#define _DEFAULT_SOURCE

#include "talvik/cliopts.h"

#include <ctype.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

/* Includes the NUL, so an option name or a value may have at most 4095 characters. */
#define TEXT_SIZE 4096
#define HELP_LINE_SIZE 1024
#define HELP_COLUMN 35
/* Equals the 80 columns assumed without a terminal less the 3 that the entry point subtracts. */
#define FALLBACK_HELP_WIDTH 77

/* Outcome of one argument. The main loop keeps step_want_value until the next argument, which is
   then read as a value whatever it looks like. */
enum step_result {
    step_ok = 0,
    step_want_value = 1,
    step_error = 2,
    step_end_of_options = 3,
    step_help = 4
};

enum error_kind {
    error_none = 0, /* report has only the first line */
    error_bad_option,
    error_bad_value,
    error_unknown_option,
    error_takes_no_value
};

typedef struct parser_state {
    option_entry *table;
    /* Row matched by the preceding parse_option call, or null. It lets a stray word after a flag
       be reported against that flag. */
    option_entry *prev_row;
    option_entry *cur_row;
    option_entry *error_row; /* the flag row named by a takes-no-value report */
    parse_settings *settings;
    const char *message;
    int error_kind;
    char option_text[TEXT_SIZE];
    char value_text[TEXT_SIZE];
    /* String copies made during this call, so that a repeated option can
     * release its earlier copy without touching a caller's own pointer. */
    char **owned;
    size_t owned_count;
    size_t owned_capacity;
} parser_state;

static const char too_long_message[] = "Argument too long";

/* Used only for printing. Its null target would end a table, and parse_option recognizes the help
   options by itself. */
static const option_entry help_row = {'?', "help", value_flag, NULL, "this message", NULL, 0, 0, 0};

static int is_blank(char c)
{
    /* The cast matters because isspace is undefined for negative values other than EOF, which a
       plain char may hold. */
    return isspace((unsigned char)c) != 0;
}

/* Copies len characters and a NUL; refuses (and keeps a cut copy) when they do not fit. */
static int copy_text(char *dst, const char *src, size_t len)
{
    if (len >= TEXT_SIZE) {
        memcpy(dst, src, TEXT_SIZE - 1);
        dst[TEXT_SIZE - 1] = '\0';
        return -1;
    }
    memcpy(dst, src, len);
    dst[len] = '\0';
    return 0;
}

static int set_error(parser_state *st, int kind, const char *message)
{
    /* Keeps the message pointer without copying, so it must outlive the parse. Returning
       step_error lets callers report and return in one statement. */
    st->error_kind = kind;
    st->message = message;
    return step_error;
}

/* ---- value conversion -------------------------------------------------- */

static const char *skip_blanks(const char *s)
{
    while (is_blank(*s))
        ++s;
    return s;
}

static int extract_int(const char *text, void *target, const char **message)
{
    char *end = NULL;
    long v = strtol(text, &end, 10);
    /* strtol returns LONG_MAX or LONG_MIN on overflow, so those count as too large. Where long has
       64 bits the INT limits do the work: 2147483647 passes and 2147483648 is refused. */
    if (v == LONG_MAX || v > INT_MAX || v == LONG_MIN || v < INT_MIN) {
        *message = "Value too large";
        return -1;
    }
    /* The whole text must be used up: "12x" stops at the x and is refused, and so is "12" followed
       by a blank. */
    if (*end != '\0') {
        *message = "Trailing garbage";
        return -1;
    }
    *(int *)target = (int)v;
    return 0;
}

static int extract_unsigned(const char *text, void *target, const char **message, int base)
{
    char *end = NULL;
    /* The C conversion wraps a negative value around; refuse it outright. */
    if (*skip_blanks(text) == '-') {
        *message = "Value too large";
        return -1;
    }
    /* Base 16 also accepts a leading 0x, so "ff" and "0xff" both give 255. The limit keeps the
       value within 32 bits where unsigned long is wider. */
    unsigned long v = strtoul(text, &end, base);
    if (v == ULONG_MAX || v > 4294967295UL) {
        *message = "Value too large";
        return -1;
    }
    if (*end != '\0') {
        *message = "Trailing garbage";
        return -1;
    }
    *(unsigned int *)target = (unsigned int)v;
    return 0;
}

static int extract_uint(const char *text, void *target, const char **message)
{
    return extract_unsigned(text, target, message, 10);
}

static int extract_hex(const char *text, void *target, const char **message)
{
    return extract_unsigned(text, target, message, 16);
}

static int extract_ulonglong(const char *text, void *target, const char **message)
{
    char *end = NULL;
    /* Without this test strtoull would turn "-5" into 18446744073709551611, which the overflow
       test below does not catch. */
    if (*skip_blanks(text) == '-') {
        *message = "Value too large";
        return -1;
    }
    unsigned long long v = strtoull(text, &end, 10);
    /* ULLONG_MAX is what strtoull returns on overflow, so that value itself is refused and the
       largest accepted one is 18446744073709551614. */
    if (v == ULLONG_MAX) {
        *message = "Value too large";
        return -1;
    }
    if (*end != '\0') {
        *message = "Trailing garbage";
        return -1;
    }
    *(uint64_t *)target = (uint64_t)v;
    return 0;
}

static int extract_float(const char *text, void *target, const char **message)
{
    char *end = NULL;
    float v = strtof(text, &end);
    /* The first test refuses text without a number, which strtof would report as 0. Unlike the
       integer converters, this one allows blanks after the number. */
    if (end == text || *skip_blanks(end) != '\0') {
        *message = "Found trailing garbage";
        return -1;
    }
    *(float *)target = v;
    return 0;
}

/* ---- lists and string copies ------------------------------------------- */

static int add_list_value(option_value_list *list, const char *text)
{
    /* Copied before the list is touched, so running out of memory leaves the list as it was. */
    char *copy = strdup(text);
    if (!copy)
        return -1;
    /* Grows by half only when full, so n values take linear room. */
    if (list->count >= list->capacity || !list->items) {
        /* From an empty list the capacity goes 2, 3, 4, 6, 9, 13. */
        uint64_t capacity = list->capacity == 0 ? 2 : list->capacity * 3 / 2;
        if (capacity <= list->count) /* only a hand-made list of capacity 1 gets here */
            capacity = list->count + 1;
        /* Guards the byte count against overflow; a capacity too big to express is handled like a
           failed allocation. */
        char **items = capacity > SIZE_MAX / sizeof(char *)
                           ? NULL
                           : realloc(list->items, (size_t)capacity * sizeof(char *));
        if (!items) {
            free(copy);
            return -1;
        }
        list->items = items;
        list->capacity = capacity;
    }
    list->items[list->count++] = copy;
    return 0;
}

/* Frees the strings and the array but not the list structure, which stays the caller's. The fields
   are zeroed, so the list can be filled or cleared again. A list built by hand must hold heap
   memory for this to work. */
option_value_list *cliopts_list_clear(option_value_list *list)
{
    if (!list)
        return NULL;
    if (list->items) {
        for (uint64_t i = 0; i < list->count; ++i)
            free(list->items[i]);
        free(list->items);
    }
    list->items = NULL;
    list->count = 0;
    list->capacity = 0;
    return list;
}

/* Frees the target's old string only if this parse made it. With a default of "a" and the options
   -o x -o y, the first copy replaces the default without freeing it, and the second finds x in the
   owned array, frees it and takes its slot. The last copy is left to the caller. */
static int store_string(parser_state *st, char **target, const char *text)
{
    char *copy = strdup(text);
    if (!copy)
        return -1;
    /* The new copy already exists here, so a failed allocation above leaves the target pointing at
       its earlier string. */
    for (size_t i = 0; i < st->owned_count; ++i) {
        if (st->owned[i] == *target) {
            free(st->owned[i]);
            st->owned[i] = copy;
            *target = copy;
            return 0;
        }
    }
    if (st->owned_count == st->owned_capacity) {
        size_t capacity = st->owned_capacity ? st->owned_capacity * 2 : 4;
        char **owned = realloc(st->owned, capacity * sizeof(char *));
        if (!owned) {
            free(copy);
            return -1;
        }
        st->owned = owned;
        st->owned_capacity = capacity;
    }
    st->owned[st->owned_count++] = copy;
    *target = copy;
    return 0;
}

/* ---- parsing ------------------------------------------------------------ */

static void get_option_name(const option_entry *row, char *buf, size_t size)
{
    if (row->short_name && row->long_name)
        snprintf(buf, size, "[-%c,--%s]", row->short_name, row->long_name);
    else if (row->short_name)
        snprintf(buf, size, "[-%c]", row->short_name);
    else if (row->long_name)
        snprintf(buf, size, "[--%s]", row->long_name);
    else
        snprintf(buf, size, "[]");
}

/* Converts text for cur_row, which an earlier parse_option call must have set. The text comes from
   the same argument or from the one after it. */
static int parse_value(parser_state *st, const char *text)
{
    option_entry *row = st->cur_row;
    /* For --name=value the text is already in value_text, and copying a buffer onto itself with
       memcpy is undefined. */
    if (text != st->value_text && copy_text(st->value_text, text, strlen(text)) != 0)
        return set_error(st, error_bad_option, too_long_message);

    /* Strings and lists allocate and return on their own. The numeric types share one signature,
       so their errors are handled in one place below. */
    int (*convert)(const char *, void *, const char **) = NULL;
    switch (row->value_type) {
    case value_string:
        if (store_string(st, (char **)row->target, st->value_text) != 0)
            return set_error(st, error_none, "Out of memory");
        return step_ok;
    case value_list:
        if (add_list_value((option_value_list *)row->target, st->value_text) != 0)
            return set_error(st, error_none, "Out of memory");
        return step_ok;
    case value_int: convert = extract_int; break;
    case value_uint: convert = extract_uint; break;
    case value_ulonglong: convert = extract_ulonglong; break;
    case value_hex: convert = extract_hex; break;
    case value_float: convert = extract_float; break;
    default:
        fprintf(stderr, "Unrecognized type %d.\n", row->value_type);
        return set_error(st, error_none, "Unrecognized value type");
    }
    const char *message = NULL;
    if (convert(st->value_text, row->target, &message) != 0)
        return set_error(st, error_bad_value, message);
    return step_ok;
}

static option_entry *find_short(option_entry *table, char letter)
{
    /* A lone "-" arrives here as the letter 0, and the test for a nonzero short name keeps it from
       matching a row that has only a long name. */
    for (option_entry *row = table; row->target; ++row)
        if (row->short_name != 0 && row->short_name == letter)
            return row;
    return NULL;
}

/* Requires the whole name, so --out does not select --output. The first matching row wins. */
static option_entry *find_long(option_entry *table, const char *name)
{
    size_t len = strlen(name);
    for (option_entry *row = table; row->target; ++row)
        if (row->long_name && strlen(row->long_name) == len && memcmp(row->long_name, name, len) == 0)
            return row;
    return NULL;
}

/* Handles one argument that is not a pending value: counts the leading dashes, splits off a value
   after '=', then treats the rest as a positional argument, a long option or a cluster of letters.
   Texts and errors of the previous argument are cleared first, so a report describes this one. */
static int parse_option(parser_state *st, char *arg)
{
    st->message = NULL;
    st->error_kind = error_none;
    st->prev_row = st->cur_row;
    st->cur_row = NULL;
    st->option_text[0] = '\0';
    st->value_text[0] = '\0';

    if (arg[0] == '\0')
        return set_error(st, error_bad_option, "Got an empty string");

    size_t dashes = 0;
    while (arg[dashes] == '-')
        ++dashes;
    const char *rest = arg + dashes;
    size_t option_len = strlen(rest);
    const char *value = NULL;
    /* Only long options split at '='; -o=x gives option o the value "=x". A quote before the first
       '=' ends the search and leaves the whole text as the name. */
    if (dashes == 2) {
        for (size_t i = 0; rest[i]; ++i) {
            if (rest[i] == '"' || rest[i] == '\'')
                break;
            if (rest[i] == '=') {
                option_len = i;
                value = rest + i + 1;
                break;
            }
        }
    }
    if (copy_text(st->option_text, rest, option_len) != 0)
        return set_error(st, error_bad_option, too_long_message);
    /* "--name=" counts as having no value, so an option that needs one takes the next argument. */
    int has_value = value && value[0] != '\0';
    if (has_value && copy_text(st->value_text, value, strlen(value)) != 0)
        return set_error(st, error_bad_option, too_long_message);

    if (dashes == 0 || dashes > 2) {
        parse_settings *s = st->settings;
        if (s->positional_args) {
            /* Stores the argv pointer itself, so it lives as long as argv. The caller's array
               needs room for every positional argument that may come. */
            s->positional_args[s->positional_count++] = arg;
            return step_ok;
        }
        /* For "-v file" with v a flag, the report names v as taking no value, which is more useful
           than calling "file" a bad option. */
        if (st->prev_row && st->prev_row->value_type == value_flag) {
            st->error_row = st->prev_row;
            return set_error(st, error_takes_no_value, "Option does not accept a value");
        }
        return set_error(st, error_bad_option, "Options must begin with either '-' or '--'");
    }

    if (dashes == 2) {
        /* Tested before the table, so a row named "help" is not reached by a plain --help. */
        if (strcmp(rest, "help") == 0)
            return step_help;
        if (rest[0] == '\0')
            return step_end_of_options;
        option_entry *row = find_long(st->table, st->option_text);
        if (!row)
            return set_error(st, error_unknown_option, "Unknown option");
        st->cur_row = row;
        /* Counted before the value is converted. The final check for mandatory options relies on
           this count. */
        ++row->seen_count;
        if (has_value) {
            if (row->value_type == value_flag) {
                st->error_row = row;
                return set_error(st, error_takes_no_value, "Option takes no arguments");
            }
            return parse_value(st, st->value_text);
        }
        if (row->value_type == value_flag) {
            *(int *)row->target = 1;
            return step_ok;
        }
        return step_want_value;
    }

    /* One dash: a cluster of short letters, the last of which may take a value. */
    const char *letters = st->option_text;
    /* For -vo5 with v a flag, the first round sets v and moves on to "o5"; the second finds o,
       which takes a value, and passes "5" to parse_value. Had the text ended at o, the next
       argument would be the value. */
    for (;;) {
        if (letters[0] == '?')
            return step_help;
        option_entry *row = find_short(st->table, letters[0]);
        if (!row)
            return set_error(st, error_unknown_option, "Unknown option");
        st->cur_row = row;
        ++row->seen_count;
        if (row->value_type != value_flag) {
            if (letters[1] != '\0')
                return parse_value(st, letters + 1);
            return step_want_value;
        }
        *(int *)row->target = 1;
        if (letters[1] == '\0')
            return step_ok;
        ++letters;
        /* Drops the letter just handled, so that an error report starts at the letter in question.
           The two ranges overlap, hence memmove. */
        memmove(st->option_text, letters, strlen(letters) + 1);
        letters = st->option_text;
    }
}

static void dump_error(const parser_state *st)
{
    char name[TEXT_SIZE + 16];
    fprintf(stderr, "Couldn't parse options: %s\n", st->message ? st->message : "");
    switch (st->error_kind) {
    case error_bad_option:
        fprintf(stderr, "Bad option: %s\n", st->option_text);
        break;
    case error_bad_value:
        fprintf(stderr, "Bad value '%s' for %s\n", st->value_text, st->option_text);
        break;
    case error_unknown_option:
        fprintf(stderr, "No such option: %s\n", st->option_text);
        break;
    case error_takes_no_value:
        get_option_name(st->error_row, name, sizeof name);
        fprintf(stderr, "Option %s takes no arguments\n", name);
        break;
    default:
        break;
    }
}

/* ---- help --------------------------------------------------------------- */

static int get_terminal_width(void)
{
    struct winsize ws;
    /* Asks standard input, so the width falls back to 80 when that is not a terminal. */
    if (ioctl(STDIN_FILENO, TIOCGWINSZ, &ws) != 0)
        return 80;
    return ws.ws_col;
}

/* The data must point to HELP_LINE_SIZE bytes, the limit append_char enforces. The length does not
   count the NUL. */
typedef struct line_buffer {
    char *data;
    size_t len;
} line_buffer;

/* Appends are cut at the buffer's end; the last byte stays for the NUL. */
static void append_char(line_buffer *line, char c)
{
    if (line->len < HELP_LINE_SIZE - 1)
        line->data[line->len++] = c;
}

static void append_text(line_buffer *line, const char *text)
{
    while (*text)
        append_char(line, *text++);
}

/* Builds the option columns, pads them to HELP_COLUMN and wraps the help text beside them. Short
   letter o, name "output" and label FILE take 4 + 10 + 8 = 22 characters, so 13 blanks follow.
   Longer columns push the text further right. */
static void format_option_help(const option_entry *row, char *buffer, const parse_settings *settings)
{
    line_buffer line = {buffer, 0};
    if (row->short_name) {
        append_text(&line, " -");
        append_char(&line, row->short_name);
        append_char(&line, ' ');
    } else {
        append_text(&line, "    ");
    }
    if (row->long_name) {
        append_text(&line, " --");
        append_text(&line, row->long_name);
        append_char(&line, ' ');
    }
    if (row->value_label) {
        append_text(&line, " <");
        append_text(&line, row->value_label);
        append_text(&line, "> ");
    }
    while (line.len < HELP_COLUMN)
        append_char(&line, ' ');
    size_t indent = line.len;

    if (row->help_text) {
        /* A width that leaves no room after the option columns would break at
         * every character; such lines use the usual width, or none at all. */
        long width = settings->help_width;
        int wrap = 1;
        if (width <= (long)indent + 1) {
            width = FALLBACK_HELP_WIDTH;
            if (width <= (long)indent + 1)
                wrap = 0;
        }
        /* Counts from just after the indent. With an indent of 35 and a width of 77 it runs from
           36 to 76, so 41 characters of help fit on a line. */
        long column = (long)indent + 1;
        const char *help = row->help_text;
        for (size_t i = 0; help[i]; ++i) {
            char c = help[i];
            if (!wrap || column < width) {
                append_char(&line, c);
            } else {
                /* A hyphen is added only when the break falls inside a word. A blank at the break
                   is dropped, so it does not shift the next line. */
                if (!is_blank(c) && i > 0 && !is_blank(help[i - 1]))
                    append_char(&line, '-');
                append_char(&line, '\n');
                /* The 2 extra blanks match the two that print_help writes before the first line,
                   which this buffer does not contain. */
                for (size_t k = 0; k < indent + 2; ++k)
                    append_char(&line, ' ');
                column = (long)indent + 1;
                if (!is_blank(c))
                    append_char(&line, c);
            }
            ++column;
        }
    }
    line.data[line.len] = '\0';
}

/* Prints what the target holds when the help is written. A null string shows as '' and an empty
   list as nothing. */
static void print_value(const option_entry *row)
{
    switch (row->value_type) {
    case value_flag:
        fputs(*(const int *)row->target ? "TRUE" : "FALSE", stderr);
        break;
    case value_int:
        fprintf(stderr, "%d", *(const int *)row->target);
        break;
    case value_uint:
        fprintf(stderr, "%u", *(const unsigned int *)row->target);
        break;
    case value_ulonglong:
        fprintf(stderr, "%llu", (unsigned long long)*(const uint64_t *)row->target);
        break;
    case value_hex:
        fprintf(stderr, "0x%x", *(const unsigned int *)row->target);
        break;
    case value_string: {
        const char *s = *(char *const *)row->target;
        fprintf(stderr, "'%s'", s ? s : "");
        break;
    }
    case value_float:
        fprintf(stderr, "%0.2f", (double)*(const float *)row->target);
        break;
    case value_list: {
        const option_value_list *list = (const option_value_list *)row->target;
        for (uint64_t i = 0; list->items && i < list->count; ++i)
            fprintf(stderr, "%s'%s'", i ? ", " : "", list->items[i]);
        break;
    }
    default:
        fprintf(stderr, "Unknown option type '%d'", row->value_type);
        break;
    }
}

static void print_help(const parser_state *st, const parse_settings *settings)
{
    char line[HELP_LINE_SIZE];
    fprintf(stderr, "Usage:\n");
    fprintf(stderr, "  %s %s", settings->program_name ? settings->program_name : "",
            settings->usage_args ? settings->usage_args : "");
    if (settings->positional_usage)
        fprintf(stderr, " %s", settings->positional_usage);
    fprintf(stderr, "\n\n");
    if (settings->description)
        fprintf(stderr, "%s\n", settings->description);
    for (const option_entry *row = st->table; row->target; ++row) {
        /* Hides the row from the help only; the option is still parsed. */
        if (row->omit_from_help)
            continue;
        memset(line, 0, sizeof line);
        format_option_help(row, line, settings);
        fprintf(stderr, "  %s", line);
        /* A mandatory option must be given by the user, so a default would mean nothing. */
        if (settings->print_defaults && !row->mandatory) {
            fprintf(stderr, " [Default=");
            print_value(row);
            fprintf(stderr, "]");
        }
        fprintf(stderr, "\n");
    }
    memset(line, 0, sizeof line);
    format_option_help(&help_row, line, settings);
    fprintf(stderr, "  %s\n", line);
}

/* ---- entry point ---------------------------------------------------------- */

static void release_state(parser_state *st)
{
    /* Frees the array of pointers, not the strings, which the option targets still use. */
    free(st->owned);
    st->owned = NULL;
    st->owned_count = st->owned_capacity = 0;
}

/* Returns 0 on success. On failure it exits with status 1, or returns -1 if no_exit_on_error is
   set. The index written to last_index is where the scan stopped. Each row's seen_count is added
   to and not reset, so it should start at zero. */
int cliopts_parse_options(option_entry *table, int argc, char **argv, int *last_index,
                          parse_settings *settings)
{
    /* Being static it is zeroed, so its only row has a null target and serves as a table without
       options. */
    static option_entry empty_table[1];
    static char empty_arg[1];
    parser_state st;
    parse_settings internal_settings;
    int internal_last_index = 0;
    char name[TEXT_SIZE + 16];

    memset(&st, 0, sizeof st);
    if (!settings) {
        memset(&internal_settings, 0, sizeof internal_settings);
        internal_settings.print_defaults = 1;
        settings = &internal_settings;
    }
    if (!last_index)
        last_index = &internal_last_index;
    /* Without arguments the loop is skipped, but the checks after it still apply. */
    if (!argv || argc < 0)
        argc = 0;
    st.table = table ? table : empty_table;
    st.settings = settings;

    /* Defaults are written into the caller's settings and stay there after the call. */
    if (!settings->program_name)
        settings->program_name = argc > 0 && argv[0] ? argv[0] : "";
    if (!settings->usage_args)
        settings->usage_args = "[OPTIONS...]";
    if (settings->help_width == 0)
        settings->help_width = get_terminal_width() - 3;
    settings->positional_count = 0;

    int failed = 0;
    int result = step_ok;
    int first = settings->start_at_first ? 0 : 1;
    if (first >= argc) {
        *last_index = 0;
    } else {
        int i = first;
        for (; i < argc; ++i) {
            /* A null entry cannot come from the C runtime; read it as empty. */
            char *arg = argv[i] ? argv[i] : empty_arg;
            /* After an option that wants a value, the next argument is taken as it is: in "-o -5"
               the value is "-5", not an option. */
            int r = result == step_want_value ? parse_value(&st, arg) : parse_option(&st, arg);
            if (r == step_error) {
                if (!settings->silent)
                    dump_error(&st);
                failed = 1;
                result = step_ok; /* the failed value is reported already */
                break;
            }
            if (r == step_help) {
                if (!settings->return_on_help) {
                    print_help(&st, settings);
                    release_state(&st);
                    exit(0);
                }
                /* With return_on_help all arguments count as consumed, so last_index becomes argc. */
                i = argc;
                result = step_ok;
                break;
            }
            if (r == step_end_of_options) {
                /* Steps past the "--", so last_index names the first argument left to the caller. */
                ++i;
                result = step_ok;
                break;
            }
            result = r;
        }
        *last_index = i;
    }

    /* The arguments ended while an option still waited for its value. For "-vo" the text is just
       "o", since the cluster loop dropped the v. */
    if (result == step_want_value) {
        failed = 1;
        if (!settings->silent)
            fprintf(stderr, "Option %s requires argument\n", st.option_text);
    } else if (settings->positional_usage && settings->positional_count < settings->positional_minimum) {
        /* The minimum is enforced only when positional_usage is set, as that text is what the
           message shows. */
        failed = 1;
        if (!settings->silent)
            fprintf(stderr, "Required arguments: %s\n", settings->positional_usage);
    } else {
        for (option_entry *row = st.table; row->target; ++row) {
            if (!row->mandatory || row->seen_count != 0)
                continue;
            failed = 1;
            /* One missing option is enough to fail; the others are looked up only to be named. */
            if (settings->silent)
                break;
            get_option_name(row, name, sizeof name);
            fprintf(stderr, "Required option %s missing\n", name);
        }
    }

    /* May come before the help is printed, because print_value reads the strings through the
       targets and not through the freed array. */
    release_state(&st);
    if (!failed)
        return 0;
    if (!settings->silent)
        print_help(&st, settings);
    if (!settings->no_exit_on_error)
        exit(1);
    return -1;
}
