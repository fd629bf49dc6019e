// SPDX-License-Identifier: GPL-3.0-or-later
/* hold-open.exe: holds files open as a running game holds its skin files,
 * with no sharing at all, until it is ended. Reads the Windows paths to hold
 * from hold-open.txt in its working folder, one a line, and writes held.txt
 * there once it holds them all (or not-held.txt with the reason, and ends).
 * Cross-compiled for the Windows programs' tests (scripts/test-windows-gui). */
#include <windows.h>

#include <stdio.h>
#include <string.h>

static int report(const char* file, const char* text)
{
    FILE* out = fopen(file, "w");
    if (out != NULL) {
        fputs(text, out);
        fclose(out);
    }
    return 1;
}

int main(void)
{
    FILE* list = fopen("hold-open.txt", "r");
    char line[MAX_PATH + 2];
    if (list == NULL) {
        return report("not-held.txt", "no hold-open.txt");
    }
    while (fgets(line, sizeof line, list) != NULL) {
        line[strcspn(line, "\r\n")] = '\0';
        if (line[0] == '\0') {
            continue;
        }
        HANDLE held = CreateFileA(line, GENERIC_READ, 0, NULL, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, NULL);
        if (held == INVALID_HANDLE_VALUE) {
            char reason[MAX_PATH + 40];
            snprintf(reason, sizeof reason, "%s (error %lu)", line, GetLastError());
            return report("not-held.txt", reason);
        }
    }
    fclose(list);
    report("held.txt", "held");
    Sleep(INFINITE);
    return 0;
}
