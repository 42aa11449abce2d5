using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using System.Threading;

namespace Vantrel.Qor.Interop
{
    /// <summary>Base of the library's lists. It is the native list itself: a change shows in its owner.</summary>
    public abstract class NativeList<T> : NativeObject, IList<T>, IReadOnlyList<T>
    {
        /// <summary>A count, and what Bridge.Changes was when it was read.</summary>
        sealed class Counted
        {
            internal readonly int Count;
            internal readonly long Changes;

            internal Counted(int count, long changes)
            {
                Count = count;
                Changes = changes;
            }
        }

        Counted counted;

        internal NativeList(IntPtr handle, bool owned) : base(handle, owned) {}

        internal abstract int NativeCount();
        internal abstract T NativeGet(int index);

        /// <summary>The item at this index, where no block of rows has it; `changes` is Bridge.Changes.</summary>
        internal virtual T Fetch(int index, long changes)
        {
            return NativeGet(index);
        }

        T Get(int index)
        {
            long changes = Bridge.Changes;
            NativeObject item;
            if (RowBlock.Item(Owner, Slot, index, changes, out item)) return (T)(object)item;
            return Fetch(index, changes);
        }
        internal abstract void NativeSet(int index, T item);
        internal abstract void NativeInsert(int index, T item);
        internal abstract void NativeRemove(int index);

        /// <summary>The number of items.</summary>
        public int Count
        {
            get
            {
                long changes = Bridge.Changes;
                int lent;
                if (RowBlock.ListCount(Owner, Slot, changes, out lent)) return lent;
                Counted last = Volatile.Read(ref counted);
                if (last != null && last.Changes == changes) return last.Count;
                int count = NativeCount();
                Volatile.Write(ref counted, new Counted(count, changes));
                return count;
            }
        }

        bool ICollection<T>.IsReadOnly
        {
            get { return false; }
        }

        /// <summary>The item at this index, from 0.</summary>
        public T this[int index]
        {
            get { return Get(index); }
            set { NativeSet(index, value); }
        }

        /// <summary>Appends an item.</summary>
        public void Add(T item)
        {
            NativeInsert(Count, item);
        }

        /// <summary>Appends these items, in their order.</summary>
        public void AddRange(IEnumerable<T> items)
        {
            // They may be this list's own.
            foreach (T item in items.ToArray()) Add(item);
        }

        /// <summary>Puts an item at this index, moving those from there on by one.</summary>
        public void Insert(int index, T item)
        {
            NativeInsert(index, item);
        }

        /// <summary>Removes the item at this index.</summary>
        public void RemoveAt(int index)
        {
            NativeRemove(index);
        }

        /// <summary>Removes the first item that equals this one; false when there is none.</summary>
        public bool Remove(T item)
        {
            int index = IndexOf(item);
            if (index >= 0) NativeRemove(index);
            return index >= 0;
        }

        /// <summary>Removes every item.</summary>
        public void Clear()
        {
            for (int index = Count - 1; index >= 0; --index) NativeRemove(index);
        }

        /// <summary>Whether an item equals this one.</summary>
        public bool Contains(T item)
        {
            return IndexOf(item) >= 0;
        }

        /// <summary>The index of the first item that equals this one, or -1.</summary>
        public int IndexOf(T item)
        {
            for (int index = 0, count = Count; index < count; ++index)
            {
                if (Equals(Get(index), item)) return index;
            }
            return -1;
        }

        /// <summary>Copies the items into the array, from this index on.</summary>
        public void CopyTo(T[] array, int arrayIndex)
        {
            var items = new List<T>(Count);
            foreach (T item in this) items.Add(item);
            items.CopyTo(array, arrayIndex);
        }

        /// <summary>The items in their order.</summary>
        public IEnumerator<T> GetEnumerator()
        {
            return new Enumerator(this);
        }

        /// <summary>
        /// Lets go of the list and its last item once it has reached the end or is disposed: Mono takes whatever a stack
        /// still holds for a reference, and one to a spent enumerator would keep the whole list, a view's rows say, alive.
        /// </summary>
        sealed class Enumerator : IEnumerator<T>
        {
            NativeList<T> list;
            readonly int count;
            int index = -1;
            T current;

            internal Enumerator(NativeList<T> list)
            {
                this.list = list;
                count = list.Count;
            }

            public T Current
            {
                get { return current; }
            }

            object IEnumerator.Current
            {
                get { return current; }
            }

            public bool MoveNext()
            {
                if (list == null) return false;
                if (index >= 0 && list.Count != count)
                {
                    throw new InvalidOperationException("The list has changed during its enumeration.");
                }
                if (++index < count)
                {
                    current = list.Get(index);
                    return true;
                }
                Dispose();
                return false;
            }

            public void Reset()
            {
                throw new NotSupportedException();
            }

            public void Dispose()
            {
                list = null;
                current = default(T);
            }
        }

        IEnumerator IEnumerable.GetEnumerator()
        {
            return GetEnumerator();
        }
    }
}
