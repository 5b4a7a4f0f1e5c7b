/* Preloaded into a game process by the kill tests (LD_PRELOAD): puts a commit hook on every SQLite
 * connection the process opens, so a test can end the game exactly at a commit point.
 *
 *   CAPY_COMMIT_LOG=FILE     appends one line per commit, its number from 1
 *   CAPY_KILL_AT_COMMIT=N    SIGKILLs the process when its Nth commit is about to be written: the
 *                            hook runs before SQLite writes anything that makes it durable, so the
 *                            file then holds commits 1 .. N-1, which is also what a kill just
 *                            after commit N-1 leaves.
 *
 * Nothing in the game is changed: the hook lets every commit through. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>

static int commits;

static int OnCommit(void* unused) {
    (void)unused;
    ++commits;
    const char* log = getenv("CAPY_COMMIT_LOG");
    if (log && *log) {
        FILE* f = fopen(log, "a");
        if (f) {
            fprintf(f, "%d\n", commits);
            fclose(f);
        }
    }
    const char* kill = getenv("CAPY_KILL_AT_COMMIT");
    if (kill && atoi(kill) == commits) raise(SIGKILL);
    return 0; /* let it commit */
}

typedef int (*OpenV2)(const char*, sqlite3**, int, const char*);
typedef int (*Open)(const char*, sqlite3**);

int sqlite3_open_v2(const char* name, sqlite3** db, int flags, const char* vfs) {
    static OpenV2 real;
    if (!real) real = (OpenV2)dlsym(RTLD_NEXT, "sqlite3_open_v2");
    if (!real) return SQLITE_ERROR;
    const int rc = real(name, db, flags, vfs);
    if (rc == SQLITE_OK && db && *db) sqlite3_commit_hook(*db, OnCommit, NULL);
    return rc;
}

int sqlite3_open(const char* name, sqlite3** db) {
    static Open real;
    if (!real) real = (Open)dlsym(RTLD_NEXT, "sqlite3_open");
    if (!real) return SQLITE_ERROR;
    const int rc = real(name, db);
    if (rc == SQLITE_OK && db && *db) sqlite3_commit_hook(*db, OnCommit, NULL);
    return rc;
}
