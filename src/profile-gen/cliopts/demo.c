/* Demonstration program of the option parser; the library exports its entry point. */

#include <stdio.h>

#include "talvik/cliopts.h"

/* The entries table below stores the addresses of these variables, so each type has to match the
   value kind in its row. */
TALVIK_API int An_Integer = 0;
TALVIK_API unsigned int An_Unsigned = 0;
TALVIK_API char *A_String = NULL;
TALVIK_API unsigned int HexVal = 0;
TALVIK_API int A_Boolean = 0;
/* Starts nonzero so that help shows its default as TRUE. */
TALVIK_API int ALongOption = -1;
TALVIK_API int AShortOption = 0;
TALVIK_API int Required = 0;
TALVIK_API int ComplicatedOption = 0;
TALVIK_API option_value_list ValueList = {NULL, 0, 0};

/* A zero short name or a NULL long name means the option lacks that form. The last row has a NULL
   target, which stops the loop in main, so new rows go above it and need a target of their own. */
TALVIK_API option_entry entries[] = {
    {'i', "int", value_int, &An_Integer, "A simple integer", "INT", 0, 0, 0},
    {'u', "unsigned", value_uint, &An_Unsigned, "An unsigned value", NULL, 0, 0, 0},
    {'s', "string", value_string, &A_String, "a string", NULL, 0, 0, 0},
    {'H', "hex", value_hex, &HexVal, "Hexadecimal Value", NULL, 0, 0, 0},
    {'v', "verbose", value_flag, &A_Boolean, "a boolean", NULL, 0, 0, 0},
    {0, "long-option", value_flag, &ALongOption, "Long option", NULL, 0, 0, 0},
    {'C', NULL, value_flag, &AShortOption, NULL, NULL, 0, 0, 0},
    {'R', "required", value_flag, &Required, "required", NULL, 1, 0, 0},
    {'X', "complicated-option", value_flag, &ComplicatedOption,
     "This is a very long help text for a complicated option. You may ask why do we need such "
     "complicated options, well the answer may be, for example, that we need to test it; or",
     NULL, 0, 0, 0},
    {'D', "list", value_list, &ValueList, "OPTIONS", NULL, 0, 0, 0},
    {0, NULL, 0, NULL, NULL, NULL, 0, 0, 0},
};

TALVIK_API int main(int argc, char **argv)
{
    int last_index = 0;
    cliopts_parse_options(entries, argc, argv, &last_index, NULL);

    /* Zero and NULL stand for "not given" in these tests, so an explicit integer of 0 prints
       nothing. */
    if (A_String)
        printf("Have string: %s\n", A_String);
    if (An_Integer)
        printf("Have integer %d\n", An_Integer);
    if (An_Unsigned)
        printf("Have unsigned: %u\n", An_Unsigned);
    if (HexVal)
        printf("Have hex: %x\n", HexVal);

    /* A missing short name prints as a dash and a missing long name as nothing, giving
       [-,long-option] and [C,]. */
    for (const option_entry *row = entries; row->target; ++row)
        printf("Option [%c,%s] found %d times\n", row->short_name ? row->short_name : '-',
               row->long_name ? row->long_name : "", row->seen_count);

    printf("Boolean value: %d\n", A_Boolean);

    if (ValueList.count) {
        printf("Have value list:\n");
        for (uint64_t i = 0; i < ValueList.count; ++i)
            printf("  %s\n", ValueList.items[i]);
    }

    /* An index equal to argc means nothing is left over. The range and NULL tests keep %s from
       receiving a null pointer. */
    const char *rest = last_index >= 0 && last_index < argc && argv[last_index] ? argv[last_index] : "";
    printf("Rest arguments begin at %d (%s) \n", last_index, rest);

    cliopts_list_clear(&ValueList);
    return 0;
}
