/*
 * Shows a parsed template as a child node of the object's own node and steers its player. Setup
 * looks the template up, clears the previous instance and creates the child; m_ssr refers to that
 * node, and the other calls reach the instance through Player, which gives null when there is
 * none. Setup therefore comes before the animation, part, material and callback calls. An
 * animation's end comes back through a handler on the instance, while user-data texts reach the
 * callback unparsed, for JsonUserData::Parse to turn into commands.
 */
#include "spriteanim/SpriteAnimObject.h"

#include <memory>
#include <utility>

#include "engine/base/Log.h"
#include "engine/files/JsonValue.h"
#include "engine/spriteanim/SpriteAnimPlayer.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/WeakRef.h"
#include "spriteanim/SpriteAnimData.h"

namespace kw {

namespace {

// Reads the command list; every error names the field by its path.
class UserDataReader {
public:
    explicit UserDataReader(std::string& _error) : m_error(_error) {}

    // Appends each command once it is complete and stops at the first error, so _data may hold
    // earlier commands when this returns false; Parse drops them.
    bool Read(const engine::JsonValue& _root, SpriteAnimObject::JsonUserData& _data) {
        if (!_root.IsObject()) {
            return Fail("user data", "expected an object, found " + _root.Describe());
        }
        const engine::JsonValue* list = _root.Find("m_commandList");
        if (list == nullptr || list->IsNull()) {
            return true;
        }
        if (!list->IsArray()) {
            return Fail("m_commandList", "expected an array, found " + list->Describe());
        }
        for (size_t i = 0; i < list->Items().size(); ++i) {
            const std::string path = "m_commandList[" + std::to_string(i) + "]";
            const engine::JsonValue& item = list->Items()[i];
            if (!item.IsObject()) {
                return Fail(path, "expected an object, found " + item.Describe());
            }
            SpriteAnimObject::JsonUserData::Command command;
            // A missing m_type leaves an empty string, but an explicit null is an error, unlike
            // m_param and m_commandList, where null counts as missing.
            if (const engine::JsonValue* type = item.Find("m_type")) {
                if (!type->IsString()) {
                    return Fail(path + ".m_type", "expected a string, found " + type->Describe());
                }
                command.m_type = type->String();
            }
            if (const engine::JsonValue* params = item.Find("m_param");
                params != nullptr && !params->IsNull()) {
                if (!params->IsArray()) {
                    return Fail(path + ".m_param",
                                "expected an array of strings, found " + params->Describe());
                }
                for (size_t p = 0; p < params->Items().size(); ++p) {
                    const engine::JsonValue& param = params->Items()[p];
                    if (!param.IsString()) {
                        return Fail(path + ".m_param[" + std::to_string(p) + "]",
                                    "expected a string, found " + param.Describe());
                    }
                    command.m_param.push_back(param.String());
                }
            }
            _data.m_commandList.push_back(std::move(command));
        }
        return true;
    }

private:
    bool Fail(const std::string& _path, const std::string& _what) {
        m_error = _path + ": " + _what;
        return false;
    }

    std::string& m_error;
};

}  // namespace

SpriteAnimObject::JsonUserDataResult SpriteAnimObject::JsonUserData::Parse(
    const std::string& _text) {
    JsonUserDataResult result;
    engine::JsonParseResult json = engine::JsonValue::Parse(_text, "user data");
    if (!json.ok) {
        result.error = json.error;
        return result;
    }
    // With {"m_commandList":[{"m_type":"a"},{"m_type":5}]} the first command is already stored
    // when the second fails; the error starts with "m_commandList[1].m_type" and the data is
    // emptied, so a failed result carries no half-read list.
    result.ok = UserDataReader(result.error).Read(*json.value, result.data);
    if (!result.ok) {
        result.data = JsonUserData();
    }
    return result;
}

engine::SpriteAnimPlayer* SpriteAnimObject::Player() const {
    engine::Node* node = m_ssr.Get();
    return node != nullptr ? node->GetComponent<engine::SpriteAnimPlayer>() : nullptr;
}

bool SpriteAnimObject::Setup(const std::string& _fileName) {
    return Setup(SpriteAnimData::Installed(), _fileName);
}

bool SpriteAnimObject::Setup(const SpriteAnimData& _data, const std::string& _fileName) {
    return Setup(&_data, _fileName);
}

bool SpriteAnimObject::Setup(const SpriteAnimData* _data, const std::string& _fileName) {
    // Looked up before the current instance is touched, so an unknown name fails without losing
    // what is on show.
    std::shared_ptr<const engine::SpriteAnimDocument> document =
        _data != nullptr ? _data->Find(_fileName) : nullptr;
    if (!document) {
        engine::Log::Error("指定の名前のSSデータが見つかりません:FILENAME = " + _fileName);
        return false;
    }
    if (_fileName == m_fileName) {
        return true;
    }
    Clear();
    m_fileName = _fileName;
    engine::Node& parent = GetNode();
    engine::Node* node = parent.CreateChild(_fileName);
    node->SetLayer(parent.Layer());
    node->AddComponent<engine::SpriteAnimPlayer>(std::move(document));
    m_ssr = engine::NodeRef(node);
    m_animId = -1;
    return true;
}

void SpriteAnimObject::Clear() {
    if (engine::Node* node = m_ssr.Get()) {
        if (engine::SpriteAnimPlayer* player = node->GetComponent<engine::SpriteAnimPlayer>()) {
            // The instance may be running one of its handlers right now: silence it rather than
            // free it, and let the scene free the node at the end of the frame.
            player->Instance().Stop();
            player->Instance().SetPlayEndHandler(nullptr);
            player->Instance().SetUserDataHandler(nullptr);
        }
        // Destroy leaves the node in place until the frame ends, so it is switched off now.
        node->SetActive(false);
        if (node->GetScene() != nullptr) {
            node->Destroy();
        } else {
            // Outside a scene nothing updates the instance, so it can go at once.
            node->Detach();
        }
    }
    // Done even when the node has already gone, so that a later Setup of the same name builds a
    // new instance instead of matching m_fileName.
    m_ssr.Reset();
    m_animId = -1;
    m_fileName.clear();
}

void SpriteAnimObject::FinishOnce(bool _isAutoDelete, const std::function<void()>& _endCallback) {
    // Clearing comes before the callback: an instance that the callback sets up would otherwise be
    // destroyed straight away.
    if (_isAutoDelete) {
        Clear();
    }
    engine::Invoke(_endCallback);
}

// The end reaches _endCallback by one of two routes: FinishOnce at once when there is no player or
// Play refuses the id, or the handler when the instance reports the end. Callers must therefore be
// ready for the callback to run before this method returns.
void SpriteAnimObject::SetAnimationOnce(int _id, bool _isAutoDelete,
                                        std::function<void()> _endCallback) {
    m_animId = _id;
    m_isLoop = false;
    engine::SpriteAnimPlayer* player = Player();
    if (player == nullptr) {
        engine::Log::Error("SpriteAnimObject: animation " + std::to_string(_id) +
                           " asked for without an instance");
        FinishOnce(_isAutoDelete, _endCallback);
        return;
    }
    engine::SpriteAnimInstance& instance = player->Instance();
    // The handler is held by the instance, so it refers to the object weakly and finds null if the
    // object has gone; _endCallback runs even then.
    engine::WeakRef<SpriteAnimObject> self(this);
    instance.SetPlayEndHandler(
        [self, _isAutoDelete, _endCallback](engine::SpriteAnimInstance& _instance) {
            // Removed first, so that a handler set by _endCallback, say through another
            // SetAnimationOnce, is not wiped afterwards.
            _instance.SetPlayEndHandler(nullptr);
            SpriteAnimObject* object = self.Get();
            if (object != nullptr && _isAutoDelete) {
                engine::SpriteAnimPlayer* current = object->Player();
                // The object gives up its node reference only if it still shows the instance that
                // ended; one set up since keeps its name and id.
                if (current != nullptr && &current->Instance() == &_instance) {
                    object->m_fileName.clear();
                    object->m_animId = -1;
                    object->m_ssr.Reset();
                }
            }
            engine::Invoke(_endCallback);
            return !_isAutoDelete;
        });
    // The second argument is the play count: 1 plays through once, while SetAnimationLoop passes 0
    // to repeat. The handler is in place before the call and is taken off again when Play fails,
    // since FinishOnce then runs the callback.
    if (!instance.Play(_id, 1)) {
        instance.SetPlayEndHandler(nullptr);
        FinishOnce(_isAutoDelete, _endCallback);
    }
}

void SpriteAnimObject::SetAnimationLoop(int _id) {
    m_animId = _id;
    if (engine::SpriteAnimPlayer* player = Player()) {
        player->Instance().Play(_id, 0);
    } else {
        engine::Log::Error("SpriteAnimObject: animation " + std::to_string(_id) +
                           " asked for without an instance");
    }
    m_isLoop = true;
}

// The callback belongs to the instance, not to this object, so Clear or a Setup of another name
// drops it and it has to be set again.
void SpriteAnimObject::SetUserDataCallback(
    std::function<void(const std::string&)> _userDataCallback) {
    engine::SpriteAnimPlayer* player = Player();
    if (player == nullptr) {
        engine::Log::Warn("SpriteAnimObject: a user-data callback without an instance");
        return;
    }
    // Calling an empty std::function throws, so an empty callback removes the handler instead of
    // being wrapped.
    if (!_userDataCallback) {
        player->Instance().SetUserDataHandler(nullptr);
        return;
    }
    player->Instance().SetUserDataHandler(
        [callback = std::move(_userDataCallback)](engine::SpriteAnimInstance&,
                                                  const engine::SpriteAnimUserDataEvent& _event) {
            callback(_event.text);
        });
}

// Compares with the node's own flag, so a repeated call neither stops nor resumes the player. When
// showing, the player resumes only if an animation has been asked for since Setup: with m_animId
// at -1 there is nothing to resume.
void SpriteAnimObject::SetActive(bool _value) {
    engine::Node& parent = GetNode();
    if (parent.ActiveSelf() == _value) {
        return;
    }
    if (engine::SpriteAnimPlayer* player = Player()) {
        if (!_value) {
            player->Instance().Stop();
        } else if (m_animId >= 0) {
            player->Instance().Resume();
        }
    }
    parent.SetActive(_value);
}

void SpriteAnimObject::SetActiveParts(const std::string& _partsName, bool _active,
                                      bool _activeChildren) {
    // The children always follow the part, whatever the caller asks.
    (void)_activeChildren;
    engine::SpriteAnimPlayer* player = Player();
    // Ids below 1 mean not found, so 0 stands for a missing player too, and the test below ends
    // before it would use a null player.
    const int id = player != nullptr ? player->Instance().PartId(_partsName) : 0;
    if (id < 1 || !player->Instance().SetPartVisible(id, _active, true)) {
        engine::Log::Warn("Not Find IDGetParts");
    }
}

void SpriteAnimObject::SetActiveEffectParts(const std::string& _partsName, bool _active) {
    engine::SpriteAnimPlayer* player = Player();
    const int id = player != nullptr ? player->Instance().PartId(_partsName) : 0;
    if (id < 1 || !player->Instance().SetPartVisible(id, _active, true)) {
        engine::Log::Error("Error!!:_partsName = " + _partsName);
    }
}

engine::Node* SpriteAnimObject::GetPartsTransform(const std::string& _partsName) {
    engine::SpriteAnimPlayer* player = Player();
    const int id = player != nullptr ? player->Instance().PartId(_partsName) : 0;
    if (id < 1) {
        return nullptr;
    }
    engine::Node* node = player->PartNode(id);
    // Every part lookup writes it, many times a turn: trace.
    engine::Log::Trace("name = " + node->Name());
    return node;
}

void SpriteAnimObject::ChangeMaterialTexture(int _index, const std::string& _texture) {
    engine::SpriteAnimPlayer* player = Player();
    if (player == nullptr) {
        engine::Log::Warn("SpriteAnimObject: material " + std::to_string(_index) +
                          " changed without an instance");
        return;
    }
    // Works on a copy and applies it once the index has proved valid, so a bad index leaves the
    // instance's materials as they were.
    engine::SpriteAnimMaterialTable materials = player->Instance().CopyMaterials();
    if (!materials.SetTexture(_index, _texture)) {
        engine::Log::Error("SpriteAnimObject: " + m_fileName + " has no material " +
                           std::to_string(_index));
        return;
    }
    player->Instance().ApplyMaterials(std::move(materials));
}

int SpriteAnimObject::GetAnimCount() const {
    const engine::SpriteAnimPlayer* player = Player();
    return player != nullptr ? player->Instance().AnimationCount() : -1;
}

}  // namespace kw
