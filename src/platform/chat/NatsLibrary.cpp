// The functions of the chat broker's client library that our code calls, each opening the library on first use, so that
// starting the program does not load it. A function that is called and missing here fails the link.

#include "platform/DeferredLibrary.h"

#include "deferred/Nats.h"

#include <nats/nats.h>

namespace {

// Constant-initialized, so it is ready before any dynamic initializer runs, even one in another
// file that calls a wrapper. All the wrappers below share this one object.
constinit qh::DeferredLibrary library(kNatsLibrary);

} // namespace

extern "C" {

// Each signature here has to match the declaration in nats.h: with C linkage a differing parameter
// list is a conflict, not an overload.
void jsConsumerInfo_Destroy(jsConsumerInfo *ci) {
    QH_CALL_DEFERRED(library, jsConsumerInfo_Destroy, ci);
}

void jsCtx_Destroy(jsCtx *js) {
    QH_CALL_DEFERRED(library, jsCtx_Destroy, js);
}

void jsMsgMetaData_Destroy(jsMsgMetaData *meta) {
    QH_CALL_DEFERRED(library, jsMsgMetaData_Destroy, meta);
}

// Fills a struct that the caller owns with defaults, so it must run before the caller sets fields;
// run afterwards, it would wipe them.
natsStatus jsOptions_Init(jsOptions *opts) {
    return QH_CALL_DEFERRED(library, jsOptions_Init, opts);
}

natsStatus jsPubOptions_Init(jsPubOptions *opts) {
    return QH_CALL_DEFERRED(library, jsPubOptions_Init, opts);
}

void jsPubAck_Destroy(jsPubAck *pubAck) {
    QH_CALL_DEFERRED(library, jsPubAck_Destroy, pubAck);
}

natsStatus jsSubOptions_Init(jsSubOptions *opts) {
    return QH_CALL_DEFERRED(library, jsSubOptions_Init, opts);
}

// Blocks until the broker acknowledges the message or the wait runs out. An acknowledgement handed
// back through pubAck belongs to the caller and goes to jsPubAck_Destroy.
natsStatus js_Publish(jsPubAck **pubAck, jsCtx *js, const char *subj, const void *data, int dataLen, jsPubOptions *opts,
                      jsErrCode *errCode) {
    return QH_CALL_DEFERRED(library, js_Publish, pubAck, js, subj, data, dataLen, opts, errCode);
}

// Messages of a pull subscription do not come by themselves: the caller asks for them in batches
// with natsSubscription_Fetch.
natsStatus js_PullSubscribe(natsSubscription **sub, jsCtx *js, const char *subject, const char *durable,
                            jsOptions *opts, jsSubOptions *subOpts, jsErrCode *errCode) {
    return QH_CALL_DEFERRED(library, js_PullSubscribe, sub, js, subject, durable, opts, subOpts, errCode);
}

// The handler runs on a thread of the library, not on the caller's, and owns each message it is
// given, so it must end with natsMsg_Destroy. Whatever cbClosure points to has to outlive the
// deliveries.
natsStatus js_Subscribe(natsSubscription **sub, jsCtx *js, const char *subject, natsMsgHandler cb, void *cbClosure,
                        jsOptions *opts, jsSubOptions *subOpts, jsErrCode *errCode) {
    return QH_CALL_DEFERRED(library, js_Subscribe, sub, js, subject, cb, cbClosure, opts, subOpts, errCode);
}

// Ends the connection but keeps its object; natsConnection_Destroy is still needed to free it.
void natsConnection_Close(natsConnection *nc) {
    QH_CALL_DEFERRED(library, natsConnection_Close, nc);
}

// The connection keeps its own copy of the options, so the caller still owns the ones passed in
// and frees them with natsOptions_Destroy.
natsStatus natsConnection_Connect(natsConnection **nc, natsOptions *options) {
    return QH_CALL_DEFERRED(library, natsConnection_Connect, nc, options);
}

void natsConnection_Destroy(natsConnection *nc) {
    QH_CALL_DEFERRED(library, natsConnection_Destroy, nc);
}

natsStatus natsConnection_JetStream(jsCtx **js, natsConnection *nc, jsOptions *opts) {
    return QH_CALL_DEFERRED(library, natsConnection_JetStream, js, nc, opts);
}

// Closed is final, unlike a lost connection that the library is still trying to restore.
bool natsConnection_IsClosed(natsConnection *nc) {
    return QH_CALL_DEFERRED(library, natsConnection_IsClosed, nc);
}

natsConnStatus natsConnection_Status(natsConnection *nc) {
    return QH_CALL_DEFERRED(library, natsConnection_Status, nc);
}

// Also destroys the messages still in the list. To keep one, take its pointer and set its slot to
// null first.
void natsMsgList_Destroy(natsMsgList *list) {
    QH_CALL_DEFERRED(library, natsMsgList_Destroy, list);
}

void natsMsg_Destroy(natsMsg *msg) {
    QH_CALL_DEFERRED(library, natsMsg_Destroy, msg);
}

// The bytes belong to the message and are gone after natsMsg_Destroy. They may contain zeros, so
// their length comes from natsMsg_GetDataLength, not from a terminator.
const char *natsMsg_GetData(const natsMsg *msg) {
    return QH_CALL_DEFERRED(library, natsMsg_GetData, msg);
}

int natsMsg_GetDataLength(const natsMsg *msg) {
    return QH_CALL_DEFERRED(library, natsMsg_GetDataLength, msg);
}

// Works only for messages delivered by JetStream; others give an error status. The result is a
// separate object, to be freed with jsMsgMetaData_Destroy.
natsStatus natsMsg_GetMetaData(jsMsgMetaData **new_meta, natsMsg *msg) {
    return QH_CALL_DEFERRED(library, natsMsg_GetMetaData, new_meta, msg);
}

const char *natsMsg_GetSubject(const natsMsg *msg) {
    return QH_CALL_DEFERRED(library, natsMsg_GetSubject, msg);
}

natsStatus natsOptions_Create(natsOptions **newOpts) {
    return QH_CALL_DEFERRED(library, natsOptions_Create, newOpts);
}

void natsOptions_Destroy(natsOptions *opts) {
    QH_CALL_DEFERRED(library, natsOptions_Destroy, opts);
}

// Replies to requests then arrive on subjects below this prefix instead of the default one, so the
// user needs permission to subscribe there.
natsStatus natsOptions_SetCustomInboxPrefix(natsOptions *opts, const char *inboxPrefix) {
    return QH_CALL_DEFERRED(library, natsOptions_SetCustomInboxPrefix, opts, inboxPrefix);
}

// The callback runs on a library thread, so code that must reach the main thread has to pass the
// event on itself.
natsStatus natsOptions_SetDisconnectedCB(natsOptions *opts, natsConnectionHandler disconnectedCb, void *closure) {
    return QH_CALL_DEFERRED(library, natsOptions_SetDisconnectedCB, opts, disconnectedCb, closure);
}

natsStatus natsOptions_SetErrorHandler(natsOptions *opts, natsErrHandler errHandler, void *closure) {
    return QH_CALL_DEFERRED(library, natsOptions_SetErrorHandler, opts, errHandler, closure);
}

// A negative count means no limit on the attempts.
natsStatus natsOptions_SetMaxReconnect(natsOptions *opts, int maxReconnect) {
    return QH_CALL_DEFERRED(library, natsOptions_SetMaxReconnect, opts, maxReconnect);
}

// In milliseconds: 2000 waits two seconds between attempts on the same server.
natsStatus natsOptions_SetReconnectWait(natsOptions *opts, int64_t reconnectWait) {
    return QH_CALL_DEFERRED(library, natsOptions_SetReconnectWait, opts, reconnectWait);
}

natsStatus natsOptions_SetReconnectedCB(natsOptions *opts, natsConnectionHandler reconnectedCb, void *closure) {
    return QH_CALL_DEFERRED(library, natsOptions_SetReconnectedCB, opts, reconnectedCb, closure);
}

natsStatus natsOptions_SetTimeout(natsOptions *opts, int64_t timeout) {
    return QH_CALL_DEFERRED(library, natsOptions_SetTimeout, opts, timeout);
}

natsStatus natsOptions_SetServers(natsOptions *opts, const char **servers, int serversCount) {
    return QH_CALL_DEFERRED(library, natsOptions_SetServers, opts, servers, serversCount);
}

natsStatus natsOptions_SetUserInfo(natsOptions *opts, const char *user, const char *password) {
    return QH_CALL_DEFERRED(library, natsOptions_SetUserInfo, opts, user, password);
}

// The text is static and must not be freed.
const char *natsStatus_GetText(natsStatus s) {
    return QH_CALL_DEFERRED(library, natsStatus_GetText, s);
}

void natsSubscription_Destroy(natsSubscription *sub) {
    QH_CALL_DEFERRED(library, natsSubscription_Destroy, sub);
}

// The timeout is in milliseconds, and the list may come back with fewer messages than the batch
// asked for. The caller provides the list struct and releases its contents with
// natsMsgList_Destroy.
natsStatus natsSubscription_Fetch(natsMsgList *list, natsSubscription *sub, int batch, int64_t timeout,
                                  jsErrCode *errCode) {
    return QH_CALL_DEFERRED(library, natsSubscription_Fetch, list, sub, batch, timeout, errCode);
}

// Asks the broker and waits for its reply, so it can block or fail with the connection. The caller
// frees the result with jsConsumerInfo_Destroy.
natsStatus natsSubscription_GetConsumerInfo(jsConsumerInfo **ci, natsSubscription *sub, jsOptions *opts,
                                            jsErrCode *errCode) {
    return QH_CALL_DEFERRED(library, natsSubscription_GetConsumerInfo, ci, sub, opts, errCode);
}

// Stops delivery but does not free the object; natsSubscription_Destroy does that.
natsStatus natsSubscription_Unsubscribe(natsSubscription *sub) {
    return QH_CALL_DEFERRED(library, natsSubscription_Unsubscribe, sub);
}

} // extern "C"
