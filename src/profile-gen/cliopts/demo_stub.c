/* The demonstration program's entry point lives in libtalvik-profile-gen;
 * this executable only links it. */
typedef int cliopts_demo_has_no_main;
