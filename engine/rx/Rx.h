#pragma once
// Everything of the reactive streams library in one include.

#include "engine/rx/BehaviorSubject.h"
#include "engine/rx/ConnectableObservable.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/ErrorHandler.h"
#include "engine/rx/Observable.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/ReadOnlyReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
