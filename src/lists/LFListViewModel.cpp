/*
 * Builds the sections on the view model's serial queue, then stores them on the main thread and
 * tells the delegate. Both steps hold a weak reference until they run, so a view model that is
 * gone by then simply ends the build.
 */
#include "lists/LFListViewModel.h"

namespace qh {

LFListViewModel::LFListViewModel(Event::Ptr event, const QString &queueName)
    : m_event(std::move(event)), m_queue(queueName) {}

void LFListViewModel::createListOnBackgroundThread() {
    m_queue.async([weakSelf = weak_from_this()] {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        Job handOver;
        auto sections = std::make_shared<QList<LFSectionViewModel>>(self->createList(handOver));
        mainQueue().async([weakSelf, sections, handOver] {
            const auto self = weakSelf.lock();
            if (!self)
                return;
            self->m_sections = std::move(*sections);
            self->m_loaded = true;
            // Runs once the sections and the flag are set but before the delegate hears of them,
            // so the job sees the new list and the screen sees the job's effects.
            if (handOver)
                handOver();
            if (LFListViewModelDelegate *screen = self->delegate())
                screen->viewModelDidFinishLoading(*self);
        });
    });
}

} // namespace qh
