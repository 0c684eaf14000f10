// JSON Schemas of the agent connector request bodies (the create union and the WhatsApp webhook set-up),
// each one line of canonical JSON, split here only to fit the page.
#pragma once

#include <string_view>

namespace vorn::sdk::components {

inline constexpr std::string_view kCreateAgentConnectorBodySchema =
    R"json({"$defs":{"CreateAgentConnectorRequest":{"discriminator":{"mapping":{"telegram":"#/$defs/CreateTeleg)json"
    R"json(ramAgentConnectorRequest","whatsapp":"#/$defs/CreateWhatsAppAgentConnectorRequest"},)json"
    R"json("propertyName":"provider"},"oneOf":[{"$ref":"#/$defs/CreateTelegramAgentConnectorRequest"},)json"
    R"json({"$ref":"#/$defs/CreateWhatsAppAgentConnectorRequest"}]},)json"
    R"json("CreateTelegramAgentConnectorRequest":{"additionalProperties":false,)json"
    R"json("description":"Telegram Bot API connector. Supports text,)json"
    R"json( photos up to the Bot API's 20 MiB download limit, gateway-supported documents,)json"
    R"json( and feedback through native thumbs reactions.",)json"
    R"json("properties":{"access":{"additionalProperties":false,)json"
    R"json("description":"The explicit Telegram chat allowlist permitted to invoke the agent.",)json"
    R"json("properties":{"chat_ids":{"items":{"type":"integer"},"maxItems":100,"minItems":1,"type":"array"},)json"
    R"json("mode":{"enum":["allowlist"],"type":"string"}},"required":["mode","chat_ids"],"type":"object"},)json"
    R"json("credentials":{"additionalProperties":false,)json"
    R"json("properties":{"bot_token":{"description":"Telegram bot token issued by BotFather.","minLength":1,)json"
    R"json("type":"string","writeOnly":true}},"required":["bot_token"],"type":"object"},)json"
    R"json("drop_pending_updates":{"const":true,"default":true,)json"
    R"json("description":"Telegram discards updates queued before the connector webhook is registered.",)json"
    R"json("type":"boolean"},"name":{"maxLength":120,"minLength":1,"type":"string"},)json"
    R"json("provider":{"enum":["telegram"],"type":"string"}},"required":["provider","credentials","access"],)json"
    R"json("type":"object"},"CreateWhatsAppAgentConnectorRequest":{"additionalProperties":false,)json"
    R"json("description":"Beta WhatsApp Cloud API connector. Supports text, images, documents,)json"
    R"json( and feedback through native thumbs reactions.",)json"
    R"json("properties":{"access":{"additionalProperties":false,)json"
    R"json("description":"Exact WhatsApp sender IDs permitted to invoke the agent. These are digit strings with)json"
    R"json(out a leading plus sign.","properties":{"mode":{"enum":["allowlist"],"type":"string"},)json"
    R"json("user_ids":{"items":{"maxLength":64,"pattern":"^[0-9]+$","type":"string"},"maxItems":100,)json"
    R"json("minItems":1,"type":"array","uniqueItems":true}},"required":["mode","user_ids"],"type":"object"},)json"
    R"json("account":{"additionalProperties":false,)json"
    R"json("properties":{"app_id":{"description":"Meta app ID. Used with the app secret to verify that the acce)json"
    R"json(ss token belongs to this app and has WhatsApp permissions.","maxLength":64,"pattern":"^[0-9]+$",)json"
    R"json("type":"string"},"phone_number_id":{"maxLength":64,"pattern":"^[0-9]+$","type":"string"},)json"
    R"json("whatsapp_business_account_id":{"maxLength":64,"pattern":"^[0-9]+$","type":"string"}},)json"
    R"json("required":["app_id","whatsapp_business_account_id","phone_number_id"],"type":"object"},)json"
    R"json("credentials":{"additionalProperties":false,)json"
    R"json("properties":{"access_token":{"description":"Long-lived Meta system-user access token with whatsapp_)json"
    R"json(business_messaging and whatsapp_business_management permissions.","minLength":1,"type":"string",)json"
    R"json("writeOnly":true},)json"
    R"json("app_secret":{"description":"Meta app secret used to authenticate webhook payloads.","minLength":1,)json"
    R"json("type":"string","writeOnly":true}},"required":["access_token","app_secret"],"type":"object"},)json"
    R"json("name":{"maxLength":120,"minLength":1,"type":"string"},"provider":{"enum":["whatsapp"],)json"
    R"json("type":"string"}},"required":["provider","credentials","account","access"],"type":"object"}},)json"
    R"json("$ref":"#/$defs/CreateAgentConnectorRequest",)json"
    R"json("$schema":"https://json-schema.org/draft/2020-12/schema"})json";

inline constexpr std::string_view kSetupWhatsAppAppWebhookBodySchema =
    R"json({"$defs":{"WhatsAppWebhookSetupRequest":{"additionalProperties":false,)json"
    R"json("properties":{"app_id":{"maxLength":64,"pattern":"^[0-9]+$","type":"string"}},"required":["app_id"],)json"
    R"json("type":"object"}},"$ref":"#/$defs/WhatsAppWebhookSetupRequest",)json"
    R"json("$schema":"https://json-schema.org/draft/2020-12/schema"})json";

}  // namespace vorn::sdk::components
