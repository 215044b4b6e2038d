#pragma once
#include "app/ActionMessage.h"

class CMessageSystem;

/// A message handler: takes the messages of its removal range out of the queue and acts on those it handles.
class BaseAction
{
public:
    virtual ~BaseAction() = default;
    virtual void ProcessMessages(CMessageSystem* bus) = 0;

protected:
    /// The scan every handler runs: acts on ids in [actFirst, actLast] for which Handles() is true,
    /// and removes every id in [removeFirst, removeLast].
    void ScanQueue(CMessageSystem* bus, int removeFirst, int removeLast);
    /// Whether this handler acts on the id (inside its removal range).
    virtual bool Handles(int id) const = 0;
    /// The action for one message.
    virtual void Act(int id, const ParamList& params) = 0;
};
