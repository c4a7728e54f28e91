/* The C interface between the Go front end and the framework.
 *
 * The Go package describes a function with Go's reflection and hands the description over
 * through these calls: run-time types (`quarn_type`), values laid out and owned by the library
 * (`quarn_value`), a command tree (`quarn_cmd`) and configuration sources (`quarn_config`), then
 * `quarn_exec` runs the driver. The driver calls back into Go through the `quarnGo*` functions
 * declared at the end, which the Go package defines with //export.
 *
 * Contract:
 * - Every call runs on the calling thread; nothing here is thread-safe.
 * - No C++ exception crosses this interface. Misuse (an operation on a value of a kind it does
 *   not apply to, an index out of range, defining a type twice) is a programming error of the
 *   caller: the definition calls return its message, every other call writes
 *   "quarn bridge: MESSAGE" to standard error and aborts.
 * - Texts are `quarn_string`s: a pointer and a length, not NUL-terminated, any bytes. A text
 *   passed in is copied before the call returns. A text returned points into library memory
 *   and stays valid while the value it came from lives and is not changed.
 * - Types are never freed and compare by address. Values, commands and sources are handles the
 *   caller owns: each call that returns one returns a new handle, freed with the matching
 *   `_free`. Handles taken as arguments are borrowed (copied where kept), never consumed,
 *   except where a call says it takes ownership.
 * - Error messages returned as `char*` are NUL-terminated, allocated by the library and freed
 *   with `quarn_free`; NULL means success.
 */
#ifndef QUARN_GO_BRIDGE_QUARN_BRIDGE_H
#define QUARN_GO_BRIDGE_QUARN_BRIDGE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct quarn_type quarn_type;
typedef struct quarn_value quarn_value;
typedef struct quarn_cmd quarn_cmd;
typedef struct quarn_config quarn_config;
/* Where a text callback writes its text. */
typedef struct quarn_sink quarn_sink;

typedef struct quarn_string {
  const char* data;
  size_t len;
} quarn_string;

/* Kinds, numbered as the library's own (not in the order of Go's reflect.Kind). */
enum {
  QUARN_KIND_INVALID = 0,
  QUARN_KIND_BOOL = 1,
  QUARN_KIND_INT = 2,
  QUARN_KIND_INT8 = 3,
  QUARN_KIND_INT16 = 4,
  QUARN_KIND_INT32 = 5,
  QUARN_KIND_INT64 = 6,
  QUARN_KIND_UINT = 7,
  QUARN_KIND_UINT8 = 8,
  QUARN_KIND_UINT16 = 9,
  QUARN_KIND_UINT32 = 10,
  QUARN_KIND_UINT64 = 11,
  QUARN_KIND_UINTPTR = 12,
  QUARN_KIND_FLOAT32 = 13,
  QUARN_KIND_FLOAT64 = 14,
  QUARN_KIND_COMPLEX64 = 15,
  QUARN_KIND_COMPLEX128 = 16,
  QUARN_KIND_STRING = 17,
  QUARN_KIND_POINTER = 18,
  QUARN_KIND_LIST = 19, /* a Go slice */
  QUARN_KIND_ARRAY = 20,
  QUARN_KIND_MAP = 21,
  QUARN_KIND_RECORD = 22, /* a Go struct */
  QUARN_KIND_INTERFACE = 23,
  QUARN_KIND_FUNCTION = 24,
  QUARN_KIND_CHANNEL = 25,
  QUARN_KIND_UNSAFE_POINTER = 26
};

/* Channel directions. */
enum { QUARN_CHAN_BOTH = 0, QUARN_CHAN_RECEIVE = 1, QUARN_CHAN_SEND = 2 };

void quarn_free(void* p);

/* ---- Types ----------------------------------------------------------------------------------
 * A type is declared first and defined once afterwards, so recursive types work: declare every
 * type of a cycle, then define them. A type used by value (an array element, a record field)
 * must be defined before the type that holds it; a type reached through a pointer, list, map,
 * channel, function or interface may still be only declared. A value of a type can be made
 * once the type and everything it holds by value are defined.
 *
 * `name` and `pkgPath` are empty for an unnamed type; `text` is the written form in any case
 * ("time.Duration", "[]string", "map[string]int", "*url.URL", "main.Options").
 */
quarn_type* quarn_type_declare(int kind, quarn_string name, quarn_string pkgPath,
                               quarn_string text);

/* Bool, integers (size 1, 2, 4 or 8: Go's int and uint are 8), floats (4, 8), complex (8, 16),
 * string, unsafe pointer (size 8). `size` is the Go size in bytes; range checks follow it. */
char* quarn_type_define_scalar(quarn_type* t, size_t size);
/* Pointer targets are shared: two pointers set to one target stay one target. */
char* quarn_type_define_pointer(quarn_type* t, const quarn_type* elem);
/* A list's zero value is nil. */
char* quarn_type_define_list(quarn_type* t, const quarn_type* elem);
char* quarn_type_define_array(quarn_type* t, const quarn_type* elem, size_t length);
/* A map's zero value is nil; entries keep their insertion order. */
char* quarn_type_define_map(quarn_type* t, const quarn_type* key, const quarn_type* elem);
/* A channel value is only the address of the Go channel it stands for (`quarn_value_set_address`),
 * for printing; nil when 0. */
char* quarn_type_define_chan(quarn_type* t, const quarn_type* elem, int dir);

/* Records: fields are added one by one in declaration order, then the record is defined (which
 * lays it out). `exported` fields are settable (options); an embedded field is named after its
 * type, as Go names it. */
char* quarn_type_add_field(quarn_type* t, quarn_string name, const quarn_type* type, int embedded,
                           int exported);
char* quarn_type_define_record(quarn_type* t);

/* A defined record's field `field` (a bool, number or string, or a list of them) starts with the
 * value of `text`, scanned as the field's type like a command-line value: every new value of
 * the record starts so (its zero value), as when a source gives the field that text. Returns
 * why the text or the field cannot take a default. */
char* quarn_type_set_field_default(quarn_type* t, size_t field, quarn_string text);

/* A defined integer type's named value, after those added before: a type with enumerators
 * takes their names (in any casing with the same kebab-case form) and no other text, its help
 * lists them, and its values print as their names. For unsigned types `value` is the value's
 * bits. Returns why the name or value cannot be one: a name without letters or digits, one of
 * the same kebab-case form as an earlier one, a value out of the type's range. */
char* quarn_type_add_enumerator(quarn_type* t, quarn_string name, int64_t value);

/* Interfaces with methods: methods added one by one (`fn` a function type), then defined. The
 * empty interface and error are the well-known types below, not defined here. A value of an
 * interface type holds one value of any type, or nothing (nil). */
char* quarn_type_add_method(quarn_type* t, quarn_string name, const quarn_type* fn);
char* quarn_type_define_interface(quarn_type* t);

/* Function types. With `variadic` the last parameter is a list type whose elements are the
 * extra arguments. A function value's call goes to `quarnGoCall`. */
char* quarn_type_define_func(quarn_type* t, const quarn_type* const* params, size_t nparams,
                             const quarn_type* const* results, size_t nresults, int variadic);

/* The type has a text form (Go's String() string or Error() string): wherever the framework
 * shows a value of `t` as text, it calls `quarnGoText(goType, original, value, sink)`. `goType`
 * is any handle the Go side chooses, passed back unchanged; `original` the handle of the Go
 * value the place was converted from (`quarn_value_keep_original`), 0 for none. */
void quarn_type_set_text(quarn_type* t, uintptr_t goType);

/* Well-known types, recognised by the framework: Go's error, interface{} (any), io.Reader and
 * io.Writer. Reader and writer parameters receive the process's standard input and output; a
 * reader result (see `quarn_value_reader`) is copied to standard output. */
const quarn_type* quarn_type_error(void);
const quarn_type* quarn_type_any(void);
const quarn_type* quarn_type_reader(void);
const quarn_type* quarn_type_writer(void);

int quarn_type_kind(const quarn_type* t);

/* ---- Values ---------------------------------------------------------------------------------
 * A `quarn_value` is a typed place. Places reached from a value (fields, elements, entries,
 * targets, held values) share ownership of the storage they live in, so each stays valid while
 * any handle to that storage lives. Setting a place changes the object every handle to it sees.
 */
quarn_value* quarn_value_zero(const quarn_type* t);
void quarn_value_free(quarn_value* v);

const quarn_type* quarn_value_type(const quarn_value* v);
int quarn_value_kind(const quarn_value* v);

/* Assigns `src` to the place `dst`; same type, or another type of the same scalar kind. */
void quarn_value_set(const quarn_value* dst, const quarn_value* src);

/* Scalars. Integers of any size go through 64 bits; a value too large for the place's size is
 * a programming error. */
int quarn_value_get_bool(const quarn_value* v);
void quarn_value_set_bool(const quarn_value* v, int b);
int64_t quarn_value_get_int(const quarn_value* v);
void quarn_value_set_int(const quarn_value* v, int64_t i);
uint64_t quarn_value_get_uint(const quarn_value* v);
void quarn_value_set_uint(const quarn_value* v, uint64_t u);
double quarn_value_get_float(const quarn_value* v);
void quarn_value_set_float(const quarn_value* v, double f);
void quarn_value_get_complex(const quarn_value* v, double* re, double* im);
void quarn_value_set_complex(const quarn_value* v, double re, double im);
quarn_string quarn_value_get_string(const quarn_value* v);
void quarn_value_set_string(const quarn_value* v, quarn_string s);

/* Nil: pointers, lists, maps, functions, interfaces, channels, unsafe pointers. A nil list or
 * map has length 0; an empty non-nil one is not nil. `set_nil` makes the place nil. */
int quarn_value_is_nil(const quarn_value* v);
void quarn_value_set_nil(const quarn_value* v);

/* Lists, arrays and maps: the number of elements or entries. */
size_t quarn_value_len(const quarn_value* v);
/* Lists and arrays: element `i` (< len). */
quarn_value* quarn_value_index(const quarn_value* v, size_t i);
/* Lists: `n` elements, existing ones kept, new ones zero; a nil list becomes non-nil, also for
 * n = 0 (Go's []T{}). */
void quarn_value_resize(const quarn_value* v, size_t n);

/* Arrays of bools and numbers cross in one call rather than element by element, laid out as Go
 * lays out the element type (which is the library's layout of a type described with Go's
 * size). Go's memory is named by its address: an element array within a Go object that holds
 * pointers elsewhere is still plain bytes, which a pointer argument would not let cgo see.
 *
 * Lists and arrays: the `n` elements at `address` are copied in; a list is resized to `n` first
 * (non-nil, also for 0), an array must have length `n`. */
void quarn_value_set_elements(const quarn_value* v, uintptr_t address, size_t n);
/* Lists and arrays: their first `n` (<= len) elements copied out to `address`. */
void quarn_value_get_elements(const quarn_value* v, uintptr_t address, size_t n);
/* Lists: the list reads its `n` (> 0) elements where they are, at `address`, without a copy,
 * until the object holding the place is freed; then `quarnGoRelease(handle)`. The handle keeps
 * the Go array alive, and Go's collector does not move it. A copy of the list owns a copy of the
 * elements. */
void quarn_value_borrow_elements(const quarn_value* list, uintptr_t address, size_t n,
                                 uintptr_t handle);

/* Maps: every entry in the map's order, written to `keys[i]` and `values[i]` (arrays of
 * `quarn_value_len(map)` handles, each a new handle the caller frees). */
void quarn_value_entries(const quarn_value* map, quarn_value** keys, quarn_value** values);
/* Stores a copy of `key` and `value` (replacing the value of an equal key); a nil map becomes
 * non-nil. */
void quarn_value_insert(const quarn_value* map, const quarn_value* key, const quarn_value* value);
/* The place of the value of `key`, a new entry with a zero value when the map has no equal key
 * (a nil map becomes non-nil), so the value is written where it stays; a key unequal to itself
 * (a NaN) always makes a new entry, as in Go. A new handle the caller frees. */
quarn_value* quarn_value_entry(const quarn_value* map, const quarn_value* key);
/* Makes a nil map an empty non-nil one (Go's map[K]V{}); does nothing to a non-nil map. */
void quarn_value_make_map(const quarn_value* map);

/* Records: field `i` in declaration order. */
quarn_value* quarn_value_field(const quarn_value* v, size_t i);

/* Pointers: the target, NULL when nil. Interfaces: the held value with its own type, NULL when
 * nil. */
quarn_value* quarn_value_elem(const quarn_value* v);
/* Pointers: a new zero target when nil; nothing otherwise. */
void quarn_value_allocate(const quarn_value* ptr);
/* Pointers: points `ptr` at the object `target` refers to (of the pointer's element type),
 * which stays alive while `ptr`'s storage does: sharing and cycles are kept. */
void quarn_value_set_target(const quarn_value* ptr, const quarn_value* target);

/* The address that identifies a pointer's target, a list's elements or a map; 0 when nil. Two
 * pointers with one target have one identity. */
uintptr_t quarn_value_identity(const quarn_value* v);

/* Interfaces: the place now holds a copy of `held` (any type; a pointer keeps its target). */
void quarn_value_hold(const quarn_value* iface, const quarn_value* held);

/* Interfaces: the place holds the list or map `place` itself, not a copy, as a Go slice or map
 * that holds itself through an interface does; the printer shows it as a reference to the value
 * it is in. `place` must live as long as the object holding `iface` (a place that holds it, or
 * the object itself): it is not kept alive from here, so a copy of the value refers to the
 * original. */
void quarn_value_hold_place(const quarn_value* iface, const quarn_value* place);

/* A value of `quarn_type_error()` holding a failure with `message`. */
quarn_value* quarn_value_error(quarn_string message);
/* Channels and unsafe pointers: the address the Go value holds; shown, never followed. */
void quarn_value_set_address(const quarn_value* v, uintptr_t address);

/* The message of a value of `quarn_type_error()`; empty when it holds no failure. */
quarn_string quarn_value_error_message(const quarn_value* v);

/* A function value of function type `fn` whose call goes to `quarnGoCall(handle, ...)`. `name`
 * is the function's run-time name as Go spells it ("strings.ToUpper", "main.Run"), under which
 * the documentation registry is searched; empty for none. When the last handle to the function
 * is freed, `quarnGoRelease(handle)` is called. */
quarn_value* quarn_value_func(const quarn_type* fn, uintptr_t handle, quarn_string name);

/* A reader value (of io.Reader, holding a stream) whose reads go to `quarnGoRead(handle, ...)`;
 * for a function result that is a reader. `quarnGoRelease(handle)` is called when it is freed.
 * Handle 0 makes a nil reader, which reads nothing and prints as nil.
 */
quarn_value* quarn_value_reader(uintptr_t handle);

/* The Go value that `place` (of a type given `quarn_type_set_text`) was converted from: its
 * text form is asked of `handle` (`quarnGoText`), while the object holding the place lives;
 * then `quarnGoRelease(handle)`. One original per place. */
void quarn_value_keep_original(const quarn_value* place, uintptr_t handle);

/* ---- Command tree ---------------------------------------------------------------------------
 * Plain data, as the framework's own constructors: nothing is validated before `quarn_exec`.
 */
/* `impl` is a function value, or NULL for a command that only groups children. */
quarn_cmd* quarn_cmd_new(quarn_string name, const quarn_value* impl);
void quarn_cmd_free(quarn_cmd* cmd);
/* Appends a copy of `sub`. */
void quarn_cmd_add_subcommand(quarn_cmd* cmd, const quarn_cmd* sub);
void quarn_cmd_set_default(quarn_cmd* cmd);
void quarn_cmd_set_min_positional(quarn_cmd* cmd, int min);
void quarn_cmd_set_max_positional(quarn_cmd* cmd, int max);
/* One pair of an option's long name and its one-letter short form. */
void quarn_cmd_add_short_form(quarn_cmd* cmd, quarn_string longName, quarn_string shortForm);

/* ---- Configuration sources ------------------------------------------------------------------ */
quarn_config* quarn_config_etc(void);
quarn_config* quarn_config_user(void);
quarn_config* quarn_config_from_option(void);
/* A copy of `conf` with every source at every depth optional. */
quarn_config* quarn_config_optional(const quarn_config* conf);
/* Copies of `members`, a later one overriding an earlier one; count 0 is no source. */
quarn_config* quarn_config_merge(const quarn_config* const* members, size_t count);
/* The program's version, standing beside the sources as quarn::Version: `--version` prints it
 * after the root's name, and the man page carries it. No source of values. */
quarn_config* quarn_config_version(quarn_string version);
void quarn_config_free(quarn_config* conf);

/* ---- Running --------------------------------------------------------------------------------
 * Runs the driver on the process's standard streams with `args` (program path first) and
 * `env` ("NAME=value" entries). Returns NULL after a successful run. A failure of the run
 * writes its message to standard error, flushes the C++ streams and ends the process with
 * status 1. A malformed tree is returned as its message (before any input is read).
 */
char* quarn_exec(const quarn_cmd* tree, const quarn_config* conf, const char* const* args,
                 size_t nargs, const char* const* env, size_t nenv);

/* Runs the one function `impl` (a function value) as the whole program, without configuration
 * sources, as `quarn_exec` does; help, usage lines and hints show the program as `usage`
 * ("quarn exec strings.Repeat"). A signature the framework cannot take ends the process with
 * status 1 after one line "USAGE: cannot run: parameter NAME (TYPE): REASON" on standard error
 * (NAME from the registry, else #1, #2, ...), unless the arguments ask for help: that shows,
 * with the reason, and the call returns.
 */
void quarn_exec_function(const quarn_value* impl, quarn_string usage, const char* const* args,
                         size_t nargs, const char* const* env, size_t nenv);

/* Flushes the C++ standard streams, so Go can write to the same descriptors after them. */
void quarn_flush(void);

/* Documentation registry: stores `value` under `key` (a symbol path), as lorekeep::Register. */
void quarn_lorekeep_register(quarn_string key, quarn_string value);
/* The value stored under `key`, whole (a function's parameter line included); empty when there
 * is none. Valid until the next registration. */
quarn_string quarn_lorekeep_lookup(quarn_string key);

/* ---- Go exports, defined by the Go package --------------------------------------------------
 * `quarnGoCall`: calls the function of `handle` with `args` (borrowed for the call; the extras
 * of a variadic function one by one after the fixed parameters, each of the list's element
 * type) and writes one new handle per result into `results` (`nresults` slots, the number of
 * the function type's results); the library takes ownership of them. A result's value may be
 * of any type the result type admits (an error value, a reader value for io.Reader).
 * `quarnGoText`: writes the text form of `value` (of a type given `quarn_type_set_text`) to
 * `sink` with `quarn_sink_write`: that of the Go value of `original` when it is not 0.
 * `quarnGoRead`: reads at most `n` bytes into `buf`; returns the count, 0 at the end, -1 on a
 * read error (the reader's copy then stops).
 * `quarnGoRelease`: the library keeps no reference to `handle` any more.
 */
void quarnGoCall(uintptr_t handle, quarn_value** args, size_t nargs, quarn_value** results,
                 size_t nresults);
void quarnGoText(uintptr_t goType, uintptr_t original, quarn_value* value, quarn_sink* sink);
ptrdiff_t quarnGoRead(uintptr_t handle, char* buf, size_t n);
void quarnGoRelease(uintptr_t handle);

void quarn_sink_write(quarn_sink* sink, quarn_string text);

#ifdef __cplusplus
}
#endif

#endif
