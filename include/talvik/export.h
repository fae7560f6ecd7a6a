#ifndef TALVIK_EXPORT_H
#define TALVIK_EXPORT_H

/* Marks a symbol as part of a library's interface; everything else is hidden. */
#define TALVIK_API __attribute__((visibility("default")))

#ifdef __cplusplus
#define TALVIK_EXTERN_C_BEGIN extern "C" {
#define TALVIK_EXTERN_C_END }
#else
#define TALVIK_EXTERN_C_BEGIN
#define TALVIK_EXTERN_C_END
#endif

#endif
