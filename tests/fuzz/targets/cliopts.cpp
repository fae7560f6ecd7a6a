// Option parser: the input's lines are the arguments. Only 0 or -1, nothing
// written past the positional array the caller sized for argc, list values
// kept in order.

#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "talvik/cliopts.h"

namespace {

// Turns the input into a command line, parses it into one Targets and checks what was stored. The
// first byte's bits choose the settings and the second gives the help width; the remaining text,
// split into lines, follows a fixed program name. The option table points into Targets and argv
// into the strings of args, so both must stay in place through the parse and the checks.
struct Targets {
    int flag = 0;
    int i = 0;
    unsigned int u = 0;
    uint64_t ull = 0;
    unsigned int hex = 0;
    char* str = nullptr;
    float f = 0.0f;
    option_value_list list{};
    option_value_list second{};
};

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        // A zero byte also ends an argument, since C strings cannot carry one. Empty lines stay as
        // empty arguments, but a final line break adds none: "a\n\nb" gives "a", "", "b", while
        // "a\n" gives just "a".
        if (c == '\n' || c == '\0') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Bytes in(data, size);
    const uint8_t knobs = in.byte();
    const uint8_t width = in.byte();
    std::vector<std::string> args = splitLines(in.rest());
    args.insert(args.begin(), "fuzz-prog");

    Targets t;
    const int mandatory = knobs & 1;
    option_entry table[] = {
        {'v', "verbose", value_flag, &t.flag, "a flag", nullptr, 0, 0, 0},
        {'i', "int", value_int, &t.i, "an int", "N", mandatory, 0, 0},
        {'u', "unsigned", value_uint, &t.u, "an unsigned", nullptr, 0, 0, 0},
        {'l', "ull", value_ulonglong, &t.ull, "a 64-bit", nullptr, 0, 1, 0},
        {'H', "hex", value_hex, &t.hex, "a hex", nullptr, 0, 0, 0},
        {'s', "string", value_string, &t.str, "a string", "TEXT", 0, 0, 0},
        {'f', "float", value_float, &t.f, "a float", nullptr, 0, 0, 0},
        {'D', "list", value_list, &t.list, "a list", nullptr, 0, 0, 0},
        {0, "more", value_list, &t.second, nullptr, nullptr, 0, 0, 0},
        {0, nullptr, 0, nullptr, nullptr, nullptr, 0, 0, 0},
    };

    std::vector<char*> argv;
    // These pointers dangle if args grows or a string reallocates afterwards. For an empty string,
    // &a[0] is its terminator.
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const int argc = static_cast<int>(args.size());

    auto positional = fuzz::guarded<char*>(static_cast<size_t>(argc), 0);
    parse_settings settings{};
    settings.start_at_first = (knobs & 2) != 0;
    settings.no_exit_on_error = 1;
    settings.silent = 1;
    settings.return_on_help = 1;
    settings.print_defaults = (knobs & 4) != 0;
    settings.help_width = width;
    if (knobs & 8) {
        settings.positional_args = positional.data();
        if (knobs & 16) {
            settings.positional_usage = "FILES";
            // Bits 5 and 6 give a minimum of 0 to 3: knobs 0x58 sets bits 8 and 16 and yields 2.
            settings.positional_minimum = (knobs >> 5) & 3;
        }
    }
    // Lies outside 0 to argc, so an index never written can be told from a stored one.
    int last = -12345;
    int rc = 0;
    try {
        rc = cliopts_parse_options(table, argc, argv.data(), &last, &settings);
    } catch (...) {
        fuzz::fail("exception out of cliopts_parse_options");
    }
    fuzz::require(rc == 0 || rc == -1, "undocumented return");
    positional.checkGuard("the positional arguments");
    fuzz::require(settings.positional_count >= 0 && settings.positional_count <= argc, "positional count");
    if (!settings.positional_args) fuzz::require(settings.positional_count == 0, "positional stored without room");
    fuzz::require(last == -12345 || (last >= 0 && last <= argc), "last index outside the arguments");
    for (const option_value_list* l : {&t.list, &t.second}) {
        fuzz::require(l->count <= l->capacity, "list count above its capacity");
        for (uint64_t k = 0; k < l->count; ++k) fuzz::require(l->items[k] != nullptr, "null list value");
    }

    // Nothing but list values is a valid command line, however many there are
    // ("--list=" alone takes the next argument as its value).
    bool onlyListValues = (knobs & (1 | 2 | 16)) == 0;
    // The prefix takes 7 characters, so arguments of 8 to 4102 characters qualify. With no
    // arguments the loop is skipped and an empty list must succeed.
    for (int k = 1; k < argc && onlyListValues; ++k)
        onlyListValues = args[k].rfind("--list=", 0) == 0 && args[k].size() > 7 && args[k].size() - 7 <= 4095;
    if (onlyListValues) {
        fuzz::require(rc == 0, "a command line of list values failed");
        // argc includes the program name, so args[3] belongs in items[2]; the count is checked
        // before that indexing.
        fuzz::require(t.list.count == static_cast<uint64_t>(argc - 1), "list values lost");
        for (int k = 1; k < argc; ++k)
            fuzz::require(std::strcmp(t.list.items[k - 1], args[k].c_str() + 7) == 0, "list value changed");
    }

    // Remains null if no string was stored, which free accepts.
    free(t.str);
    cliopts_list_clear(&t.list);
    cliopts_list_clear(&t.second);
    return 0;
}
