/*
 * Implements both ends of the echo sub-command for the job tests. On the client side, SendEcho
 * fills a request record, CodeBody turns it into bytes, and DecodeBody turns the answer back into
 * fields. On the server side, one handler reads those bytes and answers with what it saw. The
 * field tables and the handler's reads and writes describe the same layout twice, so they must
 * change together.
 */
#include "echo_pair.h"

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/sub_header.h"

namespace net_test {

namespace {

// The order must match the reads in Echo: four bytes of value, then one byte with the result to
// answer.
constexpr codec::Field kRequestBody[] = {codec::Num(kValue), codec::Num(kAskResult)};
constexpr codec::Field kReplyHead[] = {codec::Num(CmdKey::kResult)};
// Follows the writes in Echo after the result byte: 1, 4, 2, 4, 2 and 4 bytes, 17 in all.
constexpr codec::Field kReplyBody[] = {
    codec::Num(kHeaderBytes), codec::Num(kPubFrom),       codec::Num(kLuerId),
    codec::Num(kFakeAppId),   codec::Num(kLoginKeyBytes), codec::Num(kValue),
};

// The server's side, with its own reader and writer.
void Echo(server::RequestContext& request, server::ByteWriter& reply) {
  uint32_t value = 0;
  uint8_t ask = 0;
  request.body.ReadU32(value);
  request.body.ReadU8(ask);
  // A request without a scene is answered from a default block, so the reply has the same length
  // either way.
  const server::SceneBlock scene = request.header.scene.value_or(server::SceneBlock{});
  // Evaluated after both reads, so a body that is too short gives the malformed result instead of
  // the one asked for.
  reply.WriteU8(request.body.failed() ? uint8_t{server::kResultMalformed} : ask);
  reply.WriteU8(server::kRequestHeaderBytes + (request.header.scene ? server::kSceneBlockBytes : 0));
  reply.WriteU32(scene.pub_from);
  reply.WriteU16(scene.luer_id);
  reply.WriteU32(scene.fake_app_id);
  reply.WriteU16(static_cast<uint16_t>(request.login_key.size()));
  reply.WriteU32(value);
}

// These objects register the handler during static initialisation, once for each command, so both
// paths run the same code.
const server::HandlerRegistrar kEcho(server::kMicroblogCommand, kEchoSub, Echo);
const server::HandlerRegistrar kBigEcho(server::kBigDataCommand, kEchoSub, Echo);

}  // namespace

void CEchoCodec::CodeBody() { Code(kRequestBody); }

void CEchoCodec::DecodeBody(IMVData*) {
  // Echo writes the body even for a refusal, but decoding stops at a result other than 0. The
  // record then holds the result and none of the echoed fields.
  if (!Decode(kReplyHead) || Decoded(CmdKey::kResult) != 0) return;
  Decode(kReplyBody);
}

HRESULT CEchoJob::SendEcho(DWORD value, IMVCallbackKey* callback, DWORD* cookie, IMVData* scene, BYTE ask) {
  return SendSubCmd(
      kEchoSub, callback, cookie,
      [&](IMVData* r) {
        r->Set(kValue, value);
        r->Set(kAskResult, ask);
      },
      scene);
}

HRESULT CBigEchoJob::SendEcho(DWORD value, IMVCallbackKey* callback, DWORD* cookie, BYTE ask) {
  ComPtr<IMVData> request;
  // The null scene keeps the header in its short form. If no record can be built, the call fails
  // before the callback is handed to the job.
  if (!SKNetwork::API::CreateCmdData(server::kBigDataCommand, kEchoSub, request.Put(), nullptr)) return E_FAIL;
  request->Set(kValue, value);
  request->Set(kAskResult, ask);
  return SendData(request.get(), callback, cookie);
}

}  // namespace net_test
