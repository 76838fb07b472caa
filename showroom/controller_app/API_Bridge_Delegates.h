#pragma once
// The twelve callable kinds the listener stores, one per command signature.

#include <functional>
#include <string>

#include "showroom/api_bridge_builder/ResultMessage.h"

namespace Controller::App {

using Delegate_ResultMessage = std::function<APIBridgeBuilder::ResultMessage()>;
using Delegate_ResultMessage_String = std::function<APIBridgeBuilder::ResultMessage(const std::string&)>;
using Delegate_ResultMessage_Int = std::function<APIBridgeBuilder::ResultMessage(int)>;
using Delegate_ResultMessage_Bool = std::function<APIBridgeBuilder::ResultMessage(bool)>;
using Delegate_ResultMessage_Float = std::function<APIBridgeBuilder::ResultMessage(float)>;
using Delegate_ResultMessage_Int_Float = std::function<APIBridgeBuilder::ResultMessage(int, float)>;
using Delegate_ResultMessage_Int_Bool = std::function<APIBridgeBuilder::ResultMessage(int, bool)>;
using Delegate_ResultMessage_Int_Int = std::function<APIBridgeBuilder::ResultMessage(int, int)>;
using Delegate_ResultMessage_Float_Bool = std::function<APIBridgeBuilder::ResultMessage(float, bool)>;
using Delegate_ResultMessage_Float_Float = std::function<APIBridgeBuilder::ResultMessage(float, float)>;
using Delegate_ResultMessage_Int_Float_Float_Float = std::function<APIBridgeBuilder::ResultMessage(int, float, float, float)>;
using Delegate_Bool_String = std::function<bool(const std::string&)>;

}  // namespace Controller::App
