// SPDX-License-Identifier: GPL-3.0-or-later
// A small XSMP session manager for tests: it takes one client, asks it for its properties as
// every manager does after registration, and then ends the session one of three ways:
//   die     a logout: SaveYourself with shutdown, then Die once the client is done
//   drop    the manager goes away: the connection closes with no word to the client
//   restart the client is asked to save a session that will be restored (no shutdown); the
//           session then goes on
// The end begins when the manager gets SIGUSR1 (the test's "log out now").
// It prints one line per thing the client does ("registered", "property NAME VALUE...",
// "save-yourself-done", "closed", "connection-lost") and ends after the client has gone or after
// a time limit. The address for SESSION_MANAGER goes into ADDRESS-FILE.
//   xsmp_manager MODE ADDRESS-FILE
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

extern int _IceTransNoListen(const char* protocol);

static const char* mode;
static SmsConn client;
static IceConn clientIce;
static int saves;
static int finished;
static volatile sig_atomic_t go;
static int started;

static void OnGo(int signal) {
    (void)signal;
    go = 1;
}

static void Say(const char* format, const char* text) {
    printf(format, text);
    putchar('\n');
    fflush(stdout);
}

static Status AcceptAnyHost(char* host) {
    (void)host;
    return 1;
}

static void IgnoreIoError(IceConn connection) {
    (void)connection;
}

static Status OnRegister(SmsConn connection, SmPointer data, char* previousId) {
    (void)data;
    free(previousId);
    SmsRegisterClientReply(connection, SmsGenerateClientID(connection));
    Say("%s", "registered");
    // The first save after registration: the manager learns the client's properties.
    SmsSaveYourself(connection, SmSaveLocal, False, SmInteractStyleNone, False);
    return 1;
}

static void OnSaveYourselfDone(SmsConn connection, SmPointer data, Bool success) {
    (void)data;
    Say("save-yourself-done %s", success ? "success" : "failure");
    ++saves;
    if (saves == 2 && strcmp(mode, "die") == 0) {
        SmsDie(connection);
        Say("%s", "die-sent");
    } else if (saves == 2 && strcmp(mode, "restart") == 0) {
        // The session goes on: the manager stays until the client leaves.
        SmsSaveComplete(connection);
        Say("%s", "save-complete");
    }
}

// What the test's SIGUSR1 starts, once the client has registered and given its properties.
static void BeginEnd(void) {
    started = 1;
    Say("end-begins %s", mode);
    if (strcmp(mode, "die") == 0) {
        SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleNone, False);
    } else if (strcmp(mode, "restart") == 0) {
        SmsSaveYourself(client, SmSaveBoth, False, SmInteractStyleNone, False);
    } else {
        IceSetShutdownNegotiation(clientIce, False);
        IceCloseConnection(clientIce);
        Say("%s", "dropped");
        finished = 1;
    }
}

static void OnSetProperties(SmsConn connection, SmPointer data, int count, SmProp** props) {
    (void)connection;
    (void)data;
    for (int i = 0; i < count; ++i) {
        printf("property %s", props[i]->name);
        for (int v = 0; v < props[i]->num_vals; ++v) {
            const SmPropValue* value = &props[i]->vals[v];
            if (strcmp(props[i]->type, SmCARD8) == 0 && value->length == 1)
                printf(" %d", *(unsigned char*)value->value);
            else
                printf(" %.*s", value->length, (const char*)value->value);
        }
        putchar('\n');
        SmFreeProperty(props[i]);
    }
    fflush(stdout);
    free(props);
}

static void OnCloseConnection(SmsConn connection, SmPointer data, int count, char** reasons) {
    (void)data;
    SmFreeReasons(count, reasons);
    Say("%s", "closed");
    SmsCleanUp(connection);
    IceSetShutdownNegotiation(clientIce, False);
    IceCloseConnection(clientIce);
    finished = 1;
}

static void OnInteractRequest(SmsConn c, SmPointer d, int t) {
    (void)c;
    (void)d;
    (void)t;
}
static void OnInteractDone(SmsConn c, SmPointer d, Bool x) {
    (void)c;
    (void)d;
    (void)x;
}
static void OnSaveRequest(SmsConn c, SmPointer d, int t, Bool s, int i, Bool f, Bool g) {
    (void)c;
    (void)d;
    (void)t;
    (void)s;
    (void)i;
    (void)f;
    (void)g;
}
static void OnPhase2Request(SmsConn c, SmPointer d) {
    (void)c;
    (void)d;
}
static void OnDeleteProperties(SmsConn c, SmPointer d, int n, char** names) {
    (void)c;
    (void)d;
    for (int i = 0; i < n; ++i)
        free(names[i]);
    free(names);
}
static void OnGetProperties(SmsConn c, SmPointer d) {
    (void)d;
    SmsReturnProperties(c, 0, NULL);
}

static Status OnNewClient(SmsConn connection, SmPointer data, unsigned long* mask,
                          SmsCallbacks* callbacks, char** failure) {
    (void)data;
    (void)failure;
    client = connection;
    memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client.callback = OnRegister;
    callbacks->interact_request.callback = OnInteractRequest;
    callbacks->interact_done.callback = OnInteractDone;
    callbacks->save_yourself_request.callback = OnSaveRequest;
    callbacks->save_yourself_phase2_request.callback = OnPhase2Request;
    callbacks->save_yourself_done.callback = OnSaveYourselfDone;
    callbacks->close_connection.callback = OnCloseConnection;
    callbacks->set_properties.callback = OnSetProperties;
    callbacks->delete_properties.callback = OnDeleteProperties;
    callbacks->get_properties.callback = OnGetProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s die|drop|restart ADDRESS-FILE\n", argv[0]);
        return 2;
    }
    mode = argv[1];
    signal(SIGUSR1, OnGo);
    char error[256] = "";
    // Local sockets only: nothing of a test listens on the network.
    _IceTransNoListen("tcp");
    _IceTransNoListen("inet");
    _IceTransNoListen("inet6");
    IceSetIOErrorHandler(IgnoreIoError);
    if (!SmsInitialize("tarvisto-test", "1.0", OnNewClient, NULL, AcceptAnyHost, sizeof error,
                       error)) {
        fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listeners = NULL;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error) || count < 1) {
        fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    for (int i = 0; i < count; ++i)
        IceSetHostBasedAuthProc(listeners[i], AcceptAnyHost);
    char* address = IceComposeNetworkIdList(count, listeners);
    FILE* file = fopen(argv[2], "w");
    if (!file) return 1;
    fprintf(file, "%s\n", address);
    fclose(file);

    const time_t end = time(NULL) + 60;
    int lost = 0;
    while (!finished && !lost && time(NULL) < end) {
        struct pollfd fds[8];
        int n = 0;
        for (int i = 0; i < count && n < 7; ++i)
            fds[n++] = (struct pollfd){IceGetListenConnectionNumber(listeners[i]), POLLIN, 0};
        if (clientIce) fds[n++] = (struct pollfd){IceConnectionNumber(clientIce), POLLIN, 0};
        if (go && !started && saves >= 1) {
            BeginEnd();
            continue;
        }
        if (poll(fds, n, 100) <= 0) continue;
        for (int i = 0; i < count; ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            IceAcceptStatus status;
            IceConn accepted = IceAcceptConnection(listeners[i], &status);
            if (accepted && !clientIce) clientIce = accepted;
        }
        if (clientIce && (fds[n - 1].revents & (POLLIN | POLLHUP | POLLERR))) {
            if (IceProcessMessages(clientIce, NULL, NULL) == IceProcessMessagesIOError) {
                Say("%s", "connection-lost");
                lost = 1;
            }
        }
    }
    if (!finished && !lost) Say("%s", "time-out");
    IceFreeListenObjs(count, listeners);
    return 0;
}
